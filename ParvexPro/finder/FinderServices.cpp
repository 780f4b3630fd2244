#include "ParvexPro/finder/FinderServices.h"

#include "libs/shared-core/AppIdentity.h"

namespace parvex::finder {

FinderServices FinderServices::of(const platform::Machine& machine) {
    return {
        .bundle = machine.bundle,
        .folders = machine.folders,
        .files = machine.files,
        .scheduler = machine.scheduler,
        .defaults = machine.defaults,
        .distributedNotifications = machine.distributedNotifications,
        .processes = machine.processes,
        .dialogs = machine.dialogs,
        .pasteboard = machine.pasteboard,
        .workspace = machine.workspace,
        .keychain = machine.keychain,
        .securityScopes = machine.securityScopes,
        .log = appLogger(machine.systemLog, machine.bundle, "finder-open-request"),
    };
}

} // namespace parvex::finder
