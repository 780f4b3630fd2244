#pragma once

#include "platform/linux/xinput/KeyOutput.h"
#include "platform/linux/xinput/TapChain.h"

namespace parvex::platform {

/// What the relays of keyboards and of mice share. They run on the thread of its connection.
struct RelayServices {
    const XInput& xinput;
    TapChain& taps;
    KeyOutput& keys;
    /// Sends what handlers have posted so far, so that it goes ahead of the event that they were handling.
    Task sendPosted;
    Queue& queue;
    /// Ends a step that a timer has started.
    Task finishStep;
};

} // namespace parvex::platform
