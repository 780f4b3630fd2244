#include "ParvexPro/input/InputServices.h"

namespace parvex::input {

InputServices InputServices::of(const platform::Machine& machine, InputEventThread& thread) {
    return {
        .scheduler = machine.scheduler,
        .defaults = machine.defaults.standard(),
        .notifications = machine.notifications,
        .systemEvents = machine.systemEvents,
        .permissions = machine.permissions,
        .inputEvents = machine.inputEvents,
        .hidDevices = machine.hidDevices,
        .thread = thread,
    };
}

} // namespace parvex::input
