#include "platform/linux/xinput/TapChain.h"

#include <condition_variable>

namespace parvex::platform {
namespace {

constexpr auto handlerTimeLimit = 2s;

thread_local TapChain::KeysDown keysDownOfThisThread;

bool mayEndAPress(const InputEvent& event, const TapChain::KeysDown& keysDown) {
    using enum InputEvent::Type;
    return event.type == keyUp || event.type == otherMouseUp ||
           (event.type == flagsChanged && !keysDown[event.keyCode]);
}

} // namespace

/// The part of a tap that the tasks on its queue may outlive it by.
class TapChain::Link : public std::enable_shared_from_this<Link> {
public:
    Link(TapRequest request, Queue& queue, EventTap& tap) : request_(std::move(request)), queue_(queue), tap_(tap) {}

    [[nodiscard]] const std::set<InputEvent::Type>& types() const { return request_.types; }

    [[nodiscard]] TapClaims claims() const {
        const std::scoped_lock lock(mutex_);
        return request_.claims;
    }

    void setClaims(TapClaims claims) {
        const std::scoped_lock lock(mutex_);
        request_.claims = std::move(claims);
    }

    void enable() {
        const std::scoped_lock lock(mutex_);
        isEnabled_ = true;
    }

    void close() {
        std::unique_lock lock(mutex_);
        isClosed_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !isHandling_; });
    }

    void tell(const InputEvent& event, const KeysDown& keysDown) {
        const std::scoped_lock lock(mutex_);
        send(event, keysDown);
    }

    TapVerdict ask(InputEvent& event, const KeysDown& keysDown) {
        std::unique_lock lock(mutex_);
        const bool isClaimed = request_.claims.covers(event);
        const auto delivery = send(event, keysDown);
        if (!delivery || !isEnabled_) {
            return TapVerdict::pass;
        }
        const auto isOver = [&] { return delivery->verdict || (isClosed_ && !isHandling_); };
        if (!changed_.wait_for(lock, handlerTimeLimit, isOver) && !isClosed_) {
            disable();
        }
        if (!delivery->verdict || !isClaimed) {
            return TapVerdict::pass;
        }
        event = delivery->event;
        return *delivery->verdict;
    }

private:
    struct Delivery {
        InputEvent event;
        std::optional<TapVerdict> verdict;
    };

    /// Under the lock. A disabled tap still hears of releases, or it would hold what it has pressed for ever.
    std::shared_ptr<Delivery> send(const InputEvent& event, const KeysDown& keysDown) {
        if (isClosed_ || !types().contains(event.type) || (!isEnabled_ && !mayEndAPress(event, keysDown))) {
            return nullptr;
        }
        auto delivery = std::make_shared<Delivery>(Delivery{.event = event});
        queue_.post([self = shared_from_this(), delivery, keysDown] {
            keysDownOfThisThread = keysDown;
            TapVerdict verdict = TapVerdict::pass;
            // Also when the handler throws.
            const ScopeExit answer([&] {
                const std::scoped_lock lock(self->mutex_);
                delivery->verdict = verdict;
                self->changed_.notify_all();
            });
            self->runUnlessClosed([&] { verdict = self->request_.onEvent(delivery->event); });
        });
        return delivery;
    }

    void disable() {
        isEnabled_ = false;
        if (request_.onDisabled) {
            queue_.post(
                [self = shared_from_this()] { self->runUnlessClosed([&] { self->request_.onDisabled(self->tap_); }); });
        }
    }

    void runUnlessClosed(const Task& handler) {
        std::unique_lock lock(mutex_);
        if (isClosed_) {
            return;
        }
        const bool wasHandling = std::exchange(isHandling_, true);
        lock.unlock();
        const ScopeExit finish([&] {
            lock.lock();
            isHandling_ = wasHandling;
            if (isClosed_) {
                changed_.notify_all();
            }
        });
        handler();
    }

    TapRequest request_;
    Queue& queue_;
    EventTap& tap_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool isEnabled_ = true;
    bool isHandling_ = false;
    bool isClosed_ = false;
};

class TapChain::Tap final : public EventTap {
public:
    Tap(TapChain& chain, TapRequest request) : chain_(chain) {
        Queue& queue = request.thread != nullptr ? *request.thread : chain.mainQueue_;
        link_ = std::make_shared<Link>(std::move(request), queue, *this);
        change([this] { chain_.links_.insert(chain_.links_.begin(), link_); });
    }

    ~Tap() override {
        link_->close();
        change([this] { std::erase(chain_.links_, link_); });
    }

    void setClaims(TapClaims claims) override {
        link_->setClaims(std::move(claims));
        chain_.changeDemand();
    }

    void enable() override { link_->enable(); }

private:
    void change(const Task& edit) {
        {
            const std::scoped_lock lock(chain_.mutex_);
            edit();
        }
        chain_.changeDemand();
    }

    TapChain& chain_;
    std::shared_ptr<Link> link_;
};

TapChain::TapChain(Queue& mainQueue, Task onDemandChanged)
    : mainQueue_(mainQueue), onDemandChanged_(std::move(onDemandChanged)) {}

std::unique_ptr<EventTap> TapChain::add(TapRequest request) {
    return std::make_unique<Tap>(*this, std::move(request));
}

TapChain::Demand TapChain::demand() const {
    // Counted first: a change that comes while the links are read is followed once more.
    Demand demand{.changeCount = changeCount_};
    for (const auto& link : links()) {
        TapClaims claims = link->claims();
        demand.types.insert(link->types().begin(), link->types().end());
        demand.claims.keys.merge(claims.keys);
        demand.claims.buttons.merge(claims.buttons);
        demand.claims.everyKey |= claims.everyKey;
        demand.claims.everyButton |= claims.everyButton;
        demand.claims.scrolling |= claims.scrolling;
    }
    return demand;
}

void TapChain::tell(const InputEvent& event, const KeysDown& keysDown) {
    for (const auto& link : links()) {
        link->tell(event, keysDown);
    }
}

TapVerdict TapChain::ask(InputEvent& event, const KeysDown& keysDown) {
    for (const auto& link : links()) {
        if (link->ask(event, keysDown) == TapVerdict::drop) {
            return TapVerdict::drop;
        }
    }
    return TapVerdict::pass;
}

bool TapChain::isKeyDown(KeyCode keyCode) {
    return keyCode < keysDownOfThisThread.size() && keysDownOfThisThread[keyCode];
}

void TapChain::changeDemand() {
    ++changeCount_;
    onDemandChanged_();
}

auto TapChain::links() const -> std::vector<std::shared_ptr<Link>> {
    const std::scoped_lock lock(mutex_);
    return links_;
}

} // namespace parvex::platform
