#pragma once

#include "libs/foundation/Lifetime.h"

#include <string_view>

namespace parvex::platform {

enum class Permission {
    accessibility, ///< moving other applications' windows, and rewriting input
    inputMonitoring,
};

/// Opens the place where the user grants `Permission::accessibility`.
inline constexpr std::string_view accessibilitySettingsUrl =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

/// What the user has to allow before a feature works. Main thread only. A permission that belongs to one service
/// (location, audio capture) is asked of that service.
class Permissions : public Interface {
public:
    [[nodiscard]] virtual bool isGranted(Permission permission) const = 0;
    /// False where the desktop gives the permission to every program or to none, and so never asks the user.
    [[nodiscard]] virtual bool isUpToTheUser(Permission permission) const = 0;
    /// Lets the system ask the user if it wants to, and returns the state as it is now, without waiting.
    virtual bool request(Permission permission) = 0;
    /// Whether such a question of the system is still on screen.
    [[nodiscard]] virtual bool isPromptPending() const = 0;
};

} // namespace parvex::platform
