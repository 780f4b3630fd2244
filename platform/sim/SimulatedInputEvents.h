#pragma once

#include "platform/api/InputEvents.h"

#include <deque>
#include <mutex>

namespace parvex::platform {

/// A stream of input that runs through the taps and ends in a list. A tap changes and drops only what it has claimed.
/// Posted events pass through the taps too: before the event being handled goes on, or else as a task of the main
/// queue. It works with real threads as well as with simulated ones.
class SimulatedInputEvents final : public InputEvents {
public:
    explicit SimulatedInputEvents(Queue& mainQueue) : mainQueue_(mainQueue) {}

    /// An event from a device. Returns when every tap has seen it.
    void send(const InputEvent& event);
    /// A modifier key comes as `flagsChanged`, and a key that is down already as a repeat.
    void pressKey(KeyCode keyCode, ModifierFlags flags = 0);
    void releaseKey(KeyCode keyCode, ModifierFlags flags = 0);
    /// As the system does with taps that are slow.
    void disableTaps();

    /// What has reached the applications since the last call.
    std::vector<InputEvent> takeDelivered();
    /// Of each tap, the newest first.
    [[nodiscard]] std::vector<TapClaims> claims() const;
    [[nodiscard]] std::size_t tapCount() const { return claims().size(); }

    [[nodiscard]] std::unique_ptr<EventTap> makeTap(TapRequest request) override;
    void post(const InputEvent& event) override;
    [[nodiscard]] bool isKeyDown(KeyCode keyCode) const override;

    bool refusesTaps = false;

private:
    class Tap;

    [[nodiscard]] TapVerdict runThroughTaps(InputEvent& event);
    void deliverPosted();
    [[nodiscard]] std::optional<InputEvent> takePosted();

    Queue& mainQueue_;

    mutable std::recursive_mutex streamLock_; ///< held while an event is on its way
    std::deque<Tap*> taps_;
    std::vector<InputEvent> delivered_;

    mutable std::mutex stateLock_; ///< for what handlers reach
    std::deque<InputEvent> posted_;
    std::set<KeyCode> keysDown_;

    Lifetime lifetime_;
};

} // namespace parvex::platform
