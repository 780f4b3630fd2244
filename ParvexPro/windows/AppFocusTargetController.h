#pragma once

#include "platform/api/Applications.h"
#include "platform/api/Defaults.h"
#include "platform/api/Notifications.h"
#include "platform/api/Workspace.h"

namespace parvex::windows {

inline constexpr std::string_view appFocusTargetsDidChange = "CindralAppFocusTargetsDidChange";

struct AppFocusTarget {
    std::int64_t slot = 0;
    std::string displayName;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> applicationPath;

    bool operator==(const AppFocusTarget&) const = default;

    static void members(auto& member) {
        member("slot", &AppFocusTarget::slot);
        member("displayName", &AppFocusTarget::displayName);
        member("bundleIdentifier", &AppFocusTarget::bundleIdentifier);
        member("applicationPath", &AppFocusTarget::applicationPath);
    }
};

/// The applications in the five focus slots, numbered from 1.
class AppFocusTargetController {
public:
    AppFocusTargetController(platform::Defaults& defaults, platform::NotificationCenter& notifications,
                             platform::Workspace& workspace, platform::Applications& applications);

    [[nodiscard]] std::optional<AppFocusTarget> target(int slot) const;
    void setTarget(const Path& application, int slot);
    void clearTarget(int slot);

    /// Starts the application, brings it forward, or hides it when it is in front. True when it did one of those.
    bool toggleApplication(int slot);

private:
    void loadFocusTargets();
    void saveFocusTargets();
    bool openApplication(const AppFocusTarget& target);

    platform::Defaults& defaults_;
    platform::NotificationCenter& notifications_;
    platform::Workspace& workspace_;
    platform::Applications& applications_;
    std::map<std::int64_t, AppFocusTarget> targetsBySlot_;
};

} // namespace parvex::windows
