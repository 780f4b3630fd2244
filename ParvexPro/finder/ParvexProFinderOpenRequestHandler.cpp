#include "ParvexPro/finder/ParvexProFinderOpenRequestHandler.h"

#include "libs/finder-features/FinderPathResolver.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/AppIdentity.h"
#include "platform/api/Notifications.h"

namespace parvex::finder {
namespace {

using platform::Private;
using platform::Public;
using Relay = FinderOpenRequestRelay;

} // namespace

ParvexProFinderOpenRequestHandler::Configuration
ParvexProFinderOpenRequestHandler::Configuration::forApplication(const FinderServices& services) {
    return {.requestFileURL = finderOpenRequestFileURL(services.folders),
            .notificationName = Relay::darwinNotificationName(appBundleIdentifier(services.bundle))};
}

ParvexProFinderOpenRequestHandler::ParvexProFinderOpenRequestHandler(const FinderServices& services,
                                                                     Configuration configuration,
                                                                     Performer performRequest)
    : services_(services),
      configuration_(std::move(configuration)),
      performRequest_(std::move(performRequest)),
      pendingFile_(services.files, configuration_.requestFileURL, services.log),
      processingQueue_(services.scheduler.makeQueue(appBundleIdentifier(services.bundle) + ".finder-open-request")) {}

void ParvexProFinderOpenRequestHandler::start() {
    if (std::exchange(isStarted_, true)) {
        return;
    }
    darwinNotificationObserver_ =
        services_.distributedNotifications.observe(configuration_.notificationName, [this] { queueFileCheck(); });
    pollTimer_ = processingQueue_->every(pollInterval, [this] { processPendingRequestFile(); });
    services_.log.debug("handler started");
    queueFileCheck();
}

void ParvexProFinderOpenRequestHandler::stop() {
    isStarted_ = false;
    darwinNotificationObserver_.reset();
    pollTimer_.reset();
}

bool ParvexProFinderOpenRequestHandler::handleGetURLEvent(std::string_view urlText) {
    const std::string_view trimmed = text::trimmed(urlText);
    const auto url = Relay::isSafeOpenRequestURLString(trimmed) ? Url::parse(trimmed) : std::nullopt;
    if (!url) {
        services_.log.error("url relay failed reason=invalidEvent");
        return false;
    }
    if ((openedURLHandler && openedURLHandler(*url)) || handleRelayURL(*url)) {
        return true;
    }
    services_.log.error("url relay failed reason=unsupportedURL");
    return false;
}

bool ParvexProFinderOpenRequestHandler::handleRelayURL(const Url& url) {
    auto request =
        Relay::openRequest(url, appBundleIdentifier(services_.bundle), FinderPathResolver(services_.files).isDirectory);
    if (!request) {
        return false;
    }
    processingQueue_->post([this, request = *std::move(request)] { acceptRequest(request); });
    return true;
}

void ParvexProFinderOpenRequestHandler::queueFileCheck() {
    processingQueue_->post([this] { processPendingRequestFile(); });
}

void ParvexProFinderOpenRequestHandler::processPendingRequestFile() {
    if (const auto request = configuration_.allowsFileFallback ? pendingFile_.take() : std::nullopt) {
        acceptRequest(*request);
    }
}

void ParvexProFinderOpenRequestHandler::acceptRequest(const FinderOpenRequest& request) {
    const platform::Logger& log = services_.log;
    if (!Relay::isFresh(request, services_.scheduler.now(), maxRequestAge, futureTolerance)) {
        log.error("ignored stale requestID={}", Public(request.id.text()));
        return;
    }
    if (!markRequestProcessed(request.id)) {
        log.info("ignored duplicate requestID={}", Public(request.id.text()));
        return;
    }
    const platform::Bundle& bundle = services_.bundle;
    log.notice("finder request received requestID={} appIdentifier={} selected={} current={} embeddedBookmarkCount={} "
               "appBundleID={} appVersion={} appPath={}",
               Public(request.id.text()), Public(request.appIdentifier),
               Private(text::joined(request.selectedPaths, " | ")), Private(request.currentFolderPath.value_or("nil")),
               request.selectedSecurityScopedBookmarks.size(), Public(appBundleIdentifier(bundle)),
               Public(bundle.text("CFBundleVersion").value_or("nil")), Private(bundle.path.native()));
    services_.scheduler.post(lifetime_.guard([this, request] { performRequest_(request); }));
}

bool ParvexProFinderOpenRequestHandler::markRequestProcessed(const Uuid& id) {
    if (!processedRequestIDSet_.insert(id).second) {
        return false;
    }
    processedRequestIDs_.push_back(id);
    if (processedRequestIDs_.size() > maxTrackedProcessedRequestIDs) {
        processedRequestIDSet_.erase(processedRequestIDs_.front());
        processedRequestIDs_.pop_front();
    }
    return true;
}

} // namespace parvex::finder
