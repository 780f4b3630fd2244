#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace parvex {

/// Lets a deferred callback hold its owner weakly: `scheduler_.post(lifetime_.guard([this] { ... }))`.
/// A guarded callback may travel through other threads, but must run on the thread that destroys the owner.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    template <class Callback>
    [[nodiscard]] auto guard(Callback callback) const {
        return [alive = watch(), callback = std::move(callback)](auto&&... arguments) mutable {
            if (!alive.expired()) {
                callback(std::forward<decltype(arguments)>(arguments)...);
            }
        };
    }

    /// Expires with the owner; for code that must know after a call that may have destroyed it.
    [[nodiscard]] std::weak_ptr<void> watch() const { return token_; }

    /// Disarms every callback guarded so far.
    void invalidate() { token_ = std::make_shared<char>(); }

private:
    std::shared_ptr<char> token_ = std::make_shared<char>();
};

/// Runs a clean-up when the scope ends, unless dismissed. The clean-up must not throw.
template <class Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    ~ScopeExit() {
        if (isArmed_) {
            action_();
        }
    }

    void dismiss() { isArmed_ = false; }

private:
    Action action_;
    bool isArmed_ = true;
};

/// Raises a flag for one scope and then puts back what it was, so that scopes may nest.
class [[nodiscard]] ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag), former_(std::exchange(flag, true)) {}
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;
    ~ScopedFlag() { flag_ = former_; }

private:
    bool& flag_;
    bool former_;
};

/// The base of an interface: used through references, destroyed through a base pointer, never copied.
class Interface {
public:
    Interface() = default;
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;
    virtual ~Interface() = default;
};

} // namespace parvex
