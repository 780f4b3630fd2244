#pragma once

#include "platform/api/Machine.h"
#include "platform/api/SystemLog.h"

namespace parvex::finder {

/// What the Finder integration uses of the machine.
struct FinderServices {
    const platform::Bundle& bundle;
    const platform::Folders& folders;
    const FileSystem& files;
    platform::Scheduler& scheduler;
    platform::DefaultsSuites& defaults;
    platform::DistributedNotifications& distributedNotifications;
    platform::Processes& processes;
    platform::Dialogs& dialogs;
    platform::Pasteboard& pasteboard;
    platform::Workspace& workspace;
    platform::Keychain& keychain;
    platform::SecurityScopes& securityScopes;
    platform::Logger log;

    /// For the feature's constructor.
    [[nodiscard]] static FinderServices of(const platform::Machine& machine);
};

} // namespace parvex::finder
