#pragma once

#include "ParvexPro/displays/DisplayContext.h"
#include "ParvexPro/displays/TemporaryDimKeyCatcher.h"
#include "platform/api/KeyState.h"

namespace parvex::displays {

/// Waits for the key that ends a dim, in three ways because none is certain to hear it: windows that take the
/// keyboard, the key events of our other windows, and a poll of the keyboard itself.
class TemporaryDimKeyMonitor {
public:
    /// `onKeyPress` is told which way heard the key, and is expected to stop the monitor.
    TemporaryDimKeyMonitor(DisplayContext& context, KeyCatcherWindows& windows, const platform::KeyState& keys,
                           std::function<void(std::string_view reason)> onKeyPress)
        : context_(context),
          windows_(windows),
          keys_(keys),
          onKeyPress_(std::move(onKeyPress)),
          keyCatcher_(windows, context.scheduler) {}

    void startTemporaryDimKeyMonitor(const std::vector<Rect>& displayBounds);
    void stopTemporaryDimKeyMonitor();

private:
    void keyEventArrived(std::string_view reason);
    void pollTemporaryDimKeys();

    DisplayContext& context_;
    KeyCatcherWindows& windows_;
    const platform::KeyState& keys_;
    std::function<void(std::string_view)> onKeyPress_;
    TemporaryDimKeyCatcher keyCatcher_;
    /// Down since before the dim, like those of the shortcut that asked for it. Each counts again once released.
    std::set<platform::KeyCode> heldKeys_;
    Subscription localKeyMonitor_;
    platform::Timer pendingKeyEvent_;
    platform::Timer poll_;
};

} // namespace parvex::displays
