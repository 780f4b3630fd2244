#pragma once

#include "platform/api/Permissions.h"
#include "platform/api/Processes.h"

namespace parvex::platform {

/// X11 lets every program see input and move windows, without asking. Wayland lets none, and has nobody to ask.
class LinuxPermissions final : public Permissions {
public:
    /// `qtPlatformName` is the name of Qt's platform plug-in.
    LinuxPermissions(std::string_view qtPlatformName, const Processes& processes);

    [[nodiscard]] bool isGranted(Permission) const override { return isX11Desktop_; }
    [[nodiscard]] bool isUpToTheUser(Permission) const override { return false; }
    bool request(Permission permission) override { return isGranted(permission); }
    [[nodiscard]] bool isPromptPending() const override { return false; }

private:
    bool isX11Desktop_;
};

} // namespace parvex::platform
