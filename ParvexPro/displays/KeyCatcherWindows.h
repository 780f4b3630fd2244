#pragma once

#include "libs/foundation/Geometry.h"
#include "libs/foundation/Signal.h"
#include "platform/api/Keys.h"

namespace parvex::displays {

/// What the temporary dim needs of the user interface to hear a key go down. Main thread only.
class KeyCatcherWindows : public Interface {
public:
    /// Covers the screens of the displays with these bounds, or else the main screen, with invisible windows above
    /// all others, and gives one the keyboard. Returns how many there are.
    virtual std::size_t show(const std::vector<Rect>& displayBounds,
                             std::function<void(platform::KeyCode)> onKeyPress) = 0;
    /// Lets other windows come above them.
    virtual void lower() = 0;
    virtual void hide() = 0;

    /// Swallows the key presses of all our windows for as long as the subscription lives.
    virtual Subscription monitorLocalKeys(std::function<void()> onKeyPress) = 0;
};

} // namespace parvex::displays
