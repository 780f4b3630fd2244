#include "ParvexPro/finder/FinderRequestPerformer.h"

#include "ParvexPro/finder/CommandResult.h"
#include "libs/finder-features/FinderOpenRequestRelay.h"
#include "libs/foundation/Text.h"
#include "platform/api/Pasteboard.h"
#include "platform/api/Workspace.h"

#include <algorithm>

namespace parvex::finder {

using platform::Private;
using platform::Public;

FinderRequestPerformer::FinderRequestPerformer(const FinderServices& services, FinderFeaturePreferences& preferences,
                                               safes::SafeWindows& safeWindows,
                                               SecurePocketFinderActions::LinkStarter startSecureLinkUpload)
    : services_(services),
      preferences_(preferences),
      safeWindows_(safeWindows),
      openService_{FinderPathResolver(services.files)},
      newFileService_(services.files),
      pasteboardPasteService_(services.files),
      pasteboardMoveService_(services.files),
      securePocket_(services, std::move(startSecureLinkUpload)) {}

void FinderRequestPerformer::performRequest(const FinderOpenRequest& request) {
    using Relay = FinderOpenRequestRelay;
    const std::string& identifier = request.appIdentifier;
    if (identifier == Relay::newFileRequestIdentifier) {
        reportNewItemResult(request, "new file",
                            [&](const auto& folder) { return std::vector{newFileService_.createFile(folder)}; });
    } else if (identifier == Relay::newFolderRequestIdentifier) {
        reportNewItemResult(request, "new folder",
                            [&](const auto& folder) { return std::vector{newFileService_.createFolder(folder)}; });
    } else if (identifier == Relay::pasteRequestIdentifier) {
        reportNewItemResult(request, "paste", [&](const auto& folder) {
            return pasteboardPasteService_.paste(services_.pasteboard.files(), folder);
        });
    } else if (identifier == Relay::moveHereRequestIdentifier) {
        reportNewItemResult(request, "move here", [&](const auto& folder) {
            return pasteboardMoveService_.move(services_.pasteboard.files(), folder);
        });
    } else if (identifier == Relay::secureArchiveEncryptNewRequestIdentifier) {
        secureArchiveFinderCoordinator().encryptToNewFile(request);
    } else if (identifier == Relay::secureArchiveAddRequestIdentifier) {
        secureArchiveFinderCoordinator().addToExistingArchive(request);
    } else if (identifier == Relay::secureArchiveDecryptRequestIdentifier) {
        secureArchiveFinderCoordinator().decryptOrOpenArchive(request);
    } else if (identifier == Relay::securePocketAddRequestIdentifier) {
        securePocket_.add(request);
    } else if (identifier == Relay::securePocketShareRequestIdentifier) {
        securePocket_.createSecureLinkFromSelection(request);
    } else if (identifier == Relay::securePocketPackageRequestIdentifier) {
        securePocket_.savePackage(request);
    } else {
        openWithApplication(request);
    }
}

void FinderRequestPerformer::cancelSafeOperations() {
    if (secureArchiveFinderCoordinator_) {
        secureArchiveFinderCoordinator_->cancelAllAndWait();
    }
}

void FinderRequestPerformer::reportNewItemResult(const FinderOpenRequest& request, std::string_view label,
                                                 const FolderAction& action) const {
    const auto folderRequest = request.replacingSelectionWithCurrentFolder();
    if (!folderRequest) {
        services_.log.error("{} failed reason=missingCurrentFolder", Public(label));
        return;
    }
    try {
        std::vector<Path> items;
        std::ranges::transform(action(folderRequest->selection()), std::back_inserter(items), &FileUrl::path);
        if (!items.empty()) {
            services_.workspace.reveal(items);
        }
        services_.log.debug("{} completed count={}", label, items.size());
    } catch (const Error& error) {
        services_.log.error("{} failed error={}", Public(label), Private(error.what()));
    }
}

void FinderRequestPerformer::openWithApplication(const FinderOpenRequest& request) {
    const platform::Logger& log = services_.log;
    preferences_.synchronize();
    const auto app = preferences_.app(request.appIdentifier);
    if (!app) {
        log.error("open failed reason=unknownApp appIdentifier={}", Public(request.appIdentifier));
        return;
    }
    const auto used =
        app->category == FinderAppCategory::terminal ? request.replacingSelectionWithCurrentFolder() : request;
    if (!used) {
        log.error("open failed reason=missingCurrentFolder app={}", Private(app->displayName));
        return;
    }
    try {
        const std::string command =
            openService_.shellCommand(*app, used->selection(), preferences_.commandTemplateOverrides());
        log.debug("open command prepared app={} selectedCount={}", app->displayName, used->selectedPaths.size());
        runOpenCommand(command, app->displayName);
    } catch (const FinderOpenActionError& error) {
        log.error("open failed app={} error={}", Private(app->displayName), Private(error.what()));
    }
}

void FinderRequestPerformer::runOpenCommand(const std::string& command, const std::string& appName) const {
    try {
        const CommandResult result = runWithCappedOutput(services_.processes, "/bin/zsh", {"-lc", command});
        if (result.succeeded()) {
            services_.log.debug("command completed app={}", appName);
        } else {
            services_.log.error("command failed app={} status={} output={}", Private(appName), result.status,
                                Private(text::trimmed(result.output)));
        }
    } catch (const platform::LaunchError& error) {
        services_.log.error("command failed app={} error={}", Private(appName), Private(error.what()));
    }
}

safes::SecureArchiveFinderCoordinator& FinderRequestPerformer::secureArchiveFinderCoordinator() {
    if (!secureArchiveFinderCoordinator_) {
        secureArchiveFinderCoordinator_.emplace(safes::SecureArchiveFinderCoordinator::Services::of(services_),
                                                safeWindows_);
    }
    return *secureArchiveFinderCoordinator_;
}

} // namespace parvex::finder
