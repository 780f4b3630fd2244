#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace parvex {

/// Ends something (an observation, a timer, a registration) when it is destroyed, reset or assigned over.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
    Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
    ~Subscription() { reset(); }

    Subscription& operator=(Subscription&& other) noexcept {
        const Subscription former(std::exchange(end_, std::exchange(other.end_, nullptr)));
        return *this;
    }

    void reset() {
        if (const auto end = std::exchange(end_, nullptr)) {
            end();
        }
    }

    /// Whether it holds anything. A one-shot timer that has fired still counts until it is reset.
    explicit operator bool() const { return end_ != nullptr; }

private:
    std::function<void()> end_;
};

/// Calls its handlers in the order they came. For one thread. A handler may end any subscription, add one (which
/// hears the next emission) or destroy the signal.
template <class... Arguments>
class Signal {
public:
    using Handler = std::function<void(const Arguments&...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    ~Signal() {
        for (const auto& slot : *slots_) {
            slot->isConnected = false;
        }
    }

    Subscription subscribe(Handler handler) const {
        const auto slot = slots_->emplace_back(std::make_shared<Slot>(Slot{std::move(handler)}));
        return Subscription([slot, weakSlots = std::weak_ptr(slots_)] {
            slot->isConnected = false;
            if (const auto slots = weakSlots.lock()) {
                std::erase(*slots, slot);
            }
        });
    }

    void emit(const Arguments&... arguments) {
        for (const Slots slots = *slots_; const auto& slot : slots) {
            if (slot->isConnected) {
                slot->handler(arguments...);
            }
        }
    }

    [[nodiscard]] bool hasSubscribers() const { return !slots_->empty(); }

private:
    struct Slot {
        Handler handler;
        bool isConnected = true;
    };
    using Slots = std::vector<std::shared_ptr<Slot>>;

    std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

/// A value that tells its subscribers after it has changed. Hand out a const reference to let others only watch.
template <class Type>
class Published {
public:
    explicit Published(Type value = {}) : value_(std::move(value)) {}

    [[nodiscard]] const Type& get() const { return value_; }

    void set(Type value) {
        if (value != value_) {
            value_ = value;
            changed_.emit(value);
        }
    }

    Subscription subscribe(typename Signal<Type>::Handler handler) const {
        return changed_.subscribe(std::move(handler));
    }

private:
    Type value_;
    Signal<Type> changed_;
};

} // namespace parvex
