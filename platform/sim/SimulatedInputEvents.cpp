#include "platform/sim/SimulatedInputEvents.h"

#include <algorithm>
#include <atomic>

namespace parvex::platform {

namespace {

InputEvent::Type typeForKey(KeyCode keyCode, InputEvent::Type ordinaryType) {
    constexpr KeyCode firstModifierKey = 54;
    constexpr KeyCode lastModifierKey = 63;
    return keyCode >= firstModifierKey && keyCode <= lastModifierKey ? InputEvent::Type::flagsChanged : ordinaryType;
}

} // namespace

class SimulatedInputEvents::Tap final : public EventTap {
public:
    Tap(SimulatedInputEvents& stream, TapRequest request) : stream_(stream), request_(std::move(request)) {}

    ~Tap() override {
        const std::scoped_lock lock(stream_.streamLock_);
        std::erase(stream_.taps_, this);
    }

    [[nodiscard]] const TapClaims& claims() const { return request_.claims; }

    void setClaims(TapClaims claims) override {
        const std::scoped_lock lock(stream_.streamLock_);
        request_.claims = std::move(claims);
    }

    void enable() override { isEnabled_ = true; }

    void disable() {
        isEnabled_ = false;
        runOnThread([this] { request_.onDisabled(*this); });
    }

    TapVerdict handle(InputEvent& event) {
        if (!isEnabled_ || !request_.types.contains(event.type)) {
            return TapVerdict::pass;
        }
        const bool isClaimed = request_.claims.covers(event);
        InputEvent seen = event;
        auto verdict = TapVerdict::pass;
        runOnThread([&] { verdict = request_.onEvent(seen); });
        if (!isClaimed) {
            return TapVerdict::pass;
        }
        event = seen;
        return verdict;
    }

private:
    void runOnThread(const Task& task) const {
        if (request_.thread != nullptr) {
            request_.thread->sync(task);
        } else {
            task();
        }
    }

    SimulatedInputEvents& stream_;
    TapRequest request_;
    std::atomic<bool> isEnabled_ = true;
};

void SimulatedInputEvents::send(const InputEvent& event) {
    const std::scoped_lock lock(streamLock_);
    deliverPosted();
    InputEvent outcome = event;
    const TapVerdict verdict = runThroughTaps(outcome);
    deliverPosted();
    if (verdict == TapVerdict::pass) {
        delivered_.push_back(outcome);
    }
}

void SimulatedInputEvents::pressKey(KeyCode keyCode, ModifierFlags flags) {
    std::unique_lock lock(stateLock_);
    const bool wasDown = !keysDown_.insert(keyCode).second;
    lock.unlock();
    send({.type = typeForKey(keyCode, InputEvent::Type::keyDown),
          .keyCode = keyCode,
          .isAutorepeat = wasDown,
          .flags = flags});
}

void SimulatedInputEvents::releaseKey(KeyCode keyCode, ModifierFlags flags) {
    std::unique_lock lock(stateLock_);
    keysDown_.erase(keyCode);
    lock.unlock();
    send({.type = typeForKey(keyCode, InputEvent::Type::keyUp), .keyCode = keyCode, .flags = flags});
}

void SimulatedInputEvents::disableTaps() {
    const std::scoped_lock lock(streamLock_);
    for (Tap* tap : taps_) {
        tap->disable();
    }
}

std::vector<InputEvent> SimulatedInputEvents::takeDelivered() {
    const std::scoped_lock lock(streamLock_);
    deliverPosted();
    return std::exchange(delivered_, {});
}

std::vector<TapClaims> SimulatedInputEvents::claims() const {
    const std::scoped_lock lock(streamLock_);
    std::vector<TapClaims> all;
    for (const Tap* tap : taps_) {
        all.push_back(tap->claims());
    }
    return all;
}

std::unique_ptr<EventTap> SimulatedInputEvents::makeTap(TapRequest request) {
    if (refusesTaps) {
        return nullptr;
    }
    auto tap = std::make_unique<Tap>(*this, std::move(request));
    const std::scoped_lock lock(streamLock_);
    taps_.push_front(tap.get());
    return tap;
}

void SimulatedInputEvents::post(const InputEvent& event) {
    const std::scoped_lock lock(stateLock_);
    posted_.push_back(event);
    mainQueue_.post(lifetime_.guard([this] { deliverPosted(); }));
}

bool SimulatedInputEvents::isKeyDown(KeyCode keyCode) const {
    const std::scoped_lock lock(stateLock_);
    return keysDown_.contains(keyCode);
}

TapVerdict SimulatedInputEvents::runThroughTaps(InputEvent& event) {
    // A handler on the main thread may add or remove other taps.
    for (const auto taps = taps_; Tap * tap : taps) {
        if (std::ranges::find(taps_, tap) != taps_.end() && tap->handle(event) == TapVerdict::drop) {
            return TapVerdict::drop;
        }
    }
    return TapVerdict::pass;
}

void SimulatedInputEvents::deliverPosted() {
    const std::scoped_lock lock(streamLock_);
    while (auto event = takePosted()) {
        if (runThroughTaps(*event) == TapVerdict::pass) {
            delivered_.push_back(*event);
        }
    }
}

std::optional<InputEvent> SimulatedInputEvents::takePosted() {
    const std::scoped_lock lock(stateLock_);
    if (posted_.empty()) {
        return std::nullopt;
    }
    const InputEvent event = posted_.front();
    posted_.pop_front();
    return event;
}

} // namespace parvex::platform
