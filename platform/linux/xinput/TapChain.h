#pragma once

#include "platform/api/InputEvents.h"

#include <atomic>
#include <bitset>
#include <mutex>
#include <vector>

namespace parvex::platform {

/// The installed taps, newest first, and the way from the thread that reads events to the threads of their handlers.
/// Any thread.
class TapChain {
public:
    /// By the product's key codes.
    using KeysDown = std::bitset<256>;

    /// What the taps ask for between them.
    struct Demand {
        std::set<InputEvent::Type> types;
        TapClaims claims;
        std::uint64_t changeCount = 0; ///< of the chain, as it was read
    };

    /// `onDemandChanged` is called on the thread that changed it.
    TapChain(Queue& mainQueue, Task onDemandChanged);

    [[nodiscard]] std::unique_ptr<EventTap> add(TapRequest request);
    [[nodiscard]] Demand demand() const;
    /// Grows with every change of the demand.
    [[nodiscard]] std::uint64_t changeCount() const { return changeCount_; }

    /// For an event that applications have got already. Does not wait.
    void tell(const InputEvent& event, const KeysDown& keysDown = {});
    /// Waits for the handlers. One that takes too long is disabled, so that it cannot hold up the keyboard.
    [[nodiscard]] TapVerdict ask(InputEvent& event, const KeysDown& keysDown = {});

    /// As of the event that this thread is handling.
    [[nodiscard]] static bool isKeyDown(KeyCode keyCode);

private:
    class Link;
    class Tap;

    [[nodiscard]] std::vector<std::shared_ptr<Link>> links() const;
    void changeDemand();

    Queue& mainQueue_;
    Task onDemandChanged_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Link>> links_;
    std::atomic<std::uint64_t> changeCount_ = 0;
};

} // namespace parvex::platform
