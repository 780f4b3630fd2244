#include "finder-extension/RequestSender.h"

#include "libs/finder-features/FinderAppInstallationDetector.h"

namespace parvex::finder {
namespace {

using platform::Private;
using platform::Public;
using Relay = FinderOpenRequestRelay;

constexpr std::size_t longestRelayUrl = 60'000;

/// Only ever logged, by the name of its case.
class FinderOpenRequestRelayError : public Error {
public:
    enum class Case { invalidURL, urlOpenFailed, unsafeRequestFilePath, payloadTooLarge };

    explicit FinderOpenRequestRelayError(Case kind) : Error(caseNames.at(static_cast<std::size_t>(kind))) {}

private:
    static constexpr std::array caseNames{"invalidURL", "urlOpenFailed", "unsafeRequestFilePath", "payloadTooLarge"};
};

using Case = FinderOpenRequestRelayError::Case;

} // namespace

RequestSender::RequestSender(const ExtensionConfiguration& configuration, const platform::Folders& folders,
                             const FileSystem& files, platform::Workspace& workspace, platform::OpenedUrls& openedUrls,
                             platform::DistributedNotifications& notifications, platform::Logger log)
    : configuration_(configuration),
      folders_(folders),
      files_(files),
      workspace_(workspace),
      openedUrls_(openedUrls),
      notifications_(notifications),
      log_(std::move(log)) {}

void RequestSender::relayOpenRequest(const FinderOpenRequest& request, const std::string& target) const {
    const auto url = makeRelayURL(request, target);
    auto file = Relay::appGroupContainerFileURL(folders_, configuration_.appGroupIdentifier(),
                                                configuration_.finderSupportDirectoryName());
    if (file) {
        file = folders_.sessionPath(*file); // which only the instance of this desktop takes
    }
    try {
        if (url && file && url->text().size() > longestRelayUrl) {
            writeRelayRequestFile(request, *file);
            notifications_.post(Relay::darwinNotificationName(target));
            openTargetApp(target);
        } else {
            openRelayURL(url, target);
        }
        log_.debug("relay posted requestID={} selectedCount={} target={}", request.id.text(),
                   request.selectedPaths.size(), target);
    } catch (const Error& error) {
        log_.error("relay failed requestID={} error={}", Public(request.id.text()), Private(error.what()));
    }
}

std::optional<Url> RequestSender::makeRelayURL(const FinderOpenRequest& request, const std::string& target) const {
    return Relay::openRequestURL(request.normalized(FinderPathResolver(files_).isDirectory), target);
}

void RequestSender::openRelayURL(const std::optional<Url>& url, const std::string& target) const {
    if (!url) {
        throw FinderOpenRequestRelayError(Case::invalidURL);
    }
    const auto application = targetApplicationURL(target);
    if (!application) {
        // Never to the desktop's handler of the scheme: any program may claim to be that.
        if (!openedUrls_.deliver(target, {*url})) {
            throw FinderOpenRequestRelayError(Case::urlOpenFailed);
        }
        return;
    }
    workspace_.openApplication(*application, {.urls = {*url}, .activates = true}, [log = log_](const auto& failure) {
        if (failure) {
            log.error("relay url open failed error={}", Private(*failure));
        }
    });
}

void RequestSender::writeRelayRequestFile(const FinderOpenRequest& request, const Path& file) const {
    try {
        prepareDestinationFolder(files_, file);
    } catch (const FinderFeatureRegularFileWriteError&) {
        throw FinderOpenRequestRelayError(Case::unsafeRequestFilePath);
    }
    const Bytes payload = request.encode();
    if (std::ssize(payload) > Relay::maxFilePayloadByteCount) {
        throw FinderOpenRequestRelayError(Case::payloadTooLarge);
    }
    Relay::writeFilePayload(files_, payload, file, Relay::maxFilePayloadByteCount);
}

void RequestSender::openTargetApp(const std::string& target) const {
    if (!workspace_.runningApplications(target).empty()) {
        return;
    }
    const auto application = targetApplicationURL(target);
    if (!application) {
        log_.error("open target app failed reason=notFound target={}", Public(target));
        return;
    }
    workspace_.openApplication(*application, {}, [log = log_, target](const auto& failure) {
        if (failure) {
            log.error("open target app failed target={} error={}", Public(target), Private(*failure));
        }
    });
}

std::optional<Path> RequestSender::targetApplicationURL(const std::string& target) const {
    // Up from "Name.app/Contents/PlugIns/Name.appex": this very copy, though another may be installed.
    Path container = parentFolder(parentFolder(parentFolder(configuration_.bundle.path)));
    if (target == configuration_.containingApplicationBundleIdentifier() && pathExtension(container) == "app") {
        return container;
    }
    return applicationURL(workspace_, target);
}

} // namespace parvex::finder
