#pragma once

#include "platform/api/Defaults.h"
#include "platform/api/HidDevices.h"
#include "platform/api/Machine.h"
#include "platform/api/Notifications.h"
#include "platform/api/Permissions.h"
#include "platform/api/SystemEvents.h"

namespace parvex::input {

class InputEventThread;

/// What the controllers of the three input features stand on.
struct InputServices {
    platform::Scheduler& scheduler;
    platform::Defaults& defaults;
    platform::NotificationCenter& notifications;
    platform::SystemEvents& systemEvents;
    platform::Permissions& permissions;
    platform::InputEvents& inputEvents;
    platform::HidDevices& hidDevices;
    InputEventThread& thread;

    /// For the feature's constructor.
    [[nodiscard]] static InputServices of(const platform::Machine& machine, InputEventThread& thread);
};

} // namespace parvex::input
