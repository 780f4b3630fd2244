#pragma once

#include "libs/foundation/SystemCalls.h"
#include "platform/api/SystemInfo.h"
#include "platform/linux/core/AbsentService.h"
#include "platform/linux/core/LinuxDefaultsSuites.h"
#include "platform/linux/core/LinuxDistributedNotifications.h"
#include "platform/linux/core/LinuxLoginItem.h"
#include "platform/linux/core/LinuxOpenedUrls.h"
#include "platform/linux/core/LinuxProcesses.h"
#include "platform/linux/core/LinuxScheduler.h"
#include "platform/linux/core/LinuxSystemLog.h"
#include "platform/linux/core/LinuxWorkspace.h"

namespace parvex::platform {

/// One of every real service that needs no Qt. A service may use those above it.
class CoreServices {
public:
    /// For the bundle at that path, or else the one around the running program. Throws `FileError` when the user has
    /// no private place for temporary files.
    explicit CoreServices(const std::optional<Path>& bundlePath = std::nullopt);
    /// Waits for the background jobs, which may still be using the services.
    ~CoreServices();

    SystemCalls systemCalls;
    FileSystem files{systemCalls, [this](const Path& leftover) { logLeftover(leftover); }};
    const Bundle bundle;
    const Folders folders;
    const DesktopFolders desktopFolders;
    const SystemInfo systemInfo;
    LinuxSystemLog systemLog;
    RunLoop runLoop{systemLog};
    LinuxScheduler scheduler{runLoop, systemLog};
    LinuxProcesses processes{bundle};
    LinuxDefaultsSuites defaults;
    NotificationCenter notifications;
    LinuxDistributedNotifications distributedNotifications;
    LinuxOpenedUrls openedUrls;
    LinuxWorkspace workspace{files, scheduler, processes, openedUrls, bundle, folders, desktopFolders};
    LinuxLoginItem loginItem{files, bundle, desktopFolders.autostart};
    AbsentService displayConfigDaemon; ///< Linux reads no display overrides

private:
    void logLeftover(const Path& leftover);
};

} // namespace parvex::platform
