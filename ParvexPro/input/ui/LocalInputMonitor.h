#pragma once

#include "platform/api/InputEvents.h"

namespace parvex::input {

/// Takes every key press, and every press of a mouse button other than the left and right, from all the application's
/// windows and hands it to the handler, which may end the subscription.
Subscription monitorLocalInput(const platform::Keyboard& keyboard,
                               std::function<void(const platform::InputEvent&)> handler);

} // namespace parvex::input
