#pragma once

#include "platform/linux/xinput/RelayServices.h"

namespace parvex::platform {

/// Brings keys to the taps. Only claimed keys are grabbed, and typing goes its usual way until one of them is pressed.
/// From then until all keys are up and typing pauses, every keyboard is held and its strokes are passed on through
/// XTest: that keeps them in order with what the handlers post.
class KeyboardRelay {
public:
    explicit KeyboardRelay(RelayServices services) : services_(std::move(services)) {}

    void update(const std::vector<XInputDevice>& devices, const TapClaims& claims);
    /// For a keyboard that was unplugged or switched off: its keys go up.
    void forget(DeviceID keyboard);

    /// A stroke that has gone to applications, unless it started a grab.
    void watch(DeviceID keyboard, xcb_keycode_t key, Stroke stroke);
    /// A stroke that came through a grab.
    void handle(const xcb_input_key_press_event_t& event);

    [[nodiscard]] bool isHolding() const { return !held_.empty(); }
    [[nodiscard]] bool isClaimedKeyDown() const;

private:
    using Key = XInput::PassiveGrab;

    void holdKeyboards(DeviceID first);
    void releaseKeyboardsAfterPause();
    void press(Key key);
    void repeat(Key key);
    void release(Key key);
    [[nodiscard]] std::optional<InputEvent> eventFor(Key key, Stroke stroke);
    [[nodiscard]] TapVerdict ask(std::optional<InputEvent> event);

    RelayServices services_;
    std::set<DeviceID> keyboards_;
    std::set<DeviceID> held_;
    std::set<Key> claimed_;
    std::map<Key, TapVerdict> pressed_; ///< since they were held; a release shares the fate of its press
    TapChain::KeysDown keysDown_;
    Timer pause_;
};

} // namespace parvex::platform
