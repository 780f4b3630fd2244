#pragma once

#include "finder-extension/FinderMenu.h"
#include "finder-extension/FinderSyncHost.h"
#include "finder-extension/MenuOwnership.h"
#include "finder-extension/RequestSender.h"
#include "libs/finder-features/FinderFeaturePreferenceSnapshot.h"
#include "libs/finder-features/FinderOpenActionService.h"
#include "platform/api/Scheduler.h"

namespace parvex::finder {

/// Carries out a click: Copy Path here, everything else as one request to the application. A refusal is a log line.
class ActionDispatcher {
public:
    ActionDispatcher(FinderSyncHost& host, const LatestMenu& latestMenu, const MenuOwnership& ownership,
                     const RequestSender& sender, const FileSystem& files, const platform::Clock& clock,
                     platform::Logger log);

    void runContextMenuAction(const MenuItem& item, const FinderFeaturePreferenceSnapshot& preferences) const;
    void runSecureArchiveAction(const MenuItem& item) const;

private:
    /// What a click acts on: what its menu was made for, else what the host shows now.
    struct Context {
        Uuid requestID;
        FinderSelection selection;
        std::optional<FileUrl> currentFolder;
        std::string targetBundleIdentifier;
    };

    [[nodiscard]] const FinderContextMenuAction*
    resolveAction(const MenuItem& item, const FinderFeaturePreferenceSnapshot& preferences) const;
    [[nodiscard]] Context resolveContext(const MenuItem& item, const std::string& actionID) const;
    [[nodiscard]] FinderSelection liveFinderSelection() const;

    void relayNewItemRequest(std::string_view identifier, const Context& context) const;
    void relaySecurePocketRequest(std::string_view identifier, const Context& context) const;
    void relayOpenApp(const FinderContextMenuAction& action, const std::optional<SupportedFinderApp>& app,
                      const Context& context) const;
    void copySelectedPaths(FinderCopyPathEscaping escaping, const FinderSelection& selection) const;
    void relay(std::string_view identifier, const std::vector<FileUrl>& urls, const std::optional<FileUrl>& folder,
               const Context& context) const;

    FinderSyncHost& host_;
    const LatestMenu& latestMenu_;
    const MenuOwnership& ownership_;
    const RequestSender& sender_;
    FinderOpenActionService openService_;
    const platform::Clock& clock_;
    platform::Logger log_;
};

} // namespace parvex::finder
