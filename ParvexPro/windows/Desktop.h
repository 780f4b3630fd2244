#pragma once

#include "platform/api/Applications.h"
#include "platform/api/Permissions.h"
#include "platform/api/Screens.h"
#include "platform/api/WindowList.h"

namespace parvex::windows {

/// The services through which other applications' windows are found and moved; they are only of use together.
struct Desktop {
    const platform::Permissions& permissions;
    const platform::Screens& screens;
    platform::Applications& applications;
    platform::Windows& windows;
    const platform::WindowList& windowList;
    int ownProcessIdentifier = 0;

    [[nodiscard]] bool isTrusted() const { return permissions.isGranted(platform::Permission::accessibility); }

    /// A regular application other than this one.
    [[nodiscard]] bool isOtherRegular(const platform::Application& application) const {
        return application.isRegular && application.processIdentifier != ownProcessIdentifier;
    }
};

} // namespace parvex::windows
