#include "ParvexPro/windows/GlobalShortcuts.h"

namespace parvex::windows {
namespace {

using Action = KeyboardShortcutAction;

constexpr Seconds keyStatePollInterval = 30ms;
/// The program that held the keys hears of the same change and needs a moment to let them go.
constexpr Seconds freedKeysDelay = 1s;

} // namespace

GlobalShortcuts::GlobalShortcuts(platform::HotKeys& hotKeys, platform::Scheduler& scheduler,
                                 platform::NotificationCenter& notifications, KeyboardShortcutController& shortcuts,
                                 WindowActions& windowActions, DisplayShortcuts displayShortcuts,
                                 std::function<void()> closeMenu)
    : hotKeys_(hotKeys),
      scheduler_(scheduler),
      notifications_(notifications),
      shortcuts_(shortcuts),
      windowActions_(windowActions),
      displayShortcuts_(std::move(displayShortcuts)),
      closeMenu_(std::move(closeMenu)) {}

void GlobalShortcuts::start() {
    isStarted_ = true;
    const auto configure = [this] { configureHotKeys(); };
    observers_.push_back(notifications_.observe(shortcutsDidChange, configure));
    observers_.push_back(notifications_.observe(appFocusTargetsDidChange, configure));
    observers_.push_back(windowActions_.onFeatureEnabledChanged(configure));
    observers_.push_back(hotKeys_.observeFreedKeys([this] { retryAfterFreedKeys(); }));
    configure();
}

void GlobalShortcuts::stop() {
    isStarted_ = false;
    observers_.clear();
    keyStatePoll_.reset();
    freedKeysRetry_.reset();
    hasFreedKeysSinceRetry_ = false;
    manager_.reset();
}

Subscription GlobalShortcuts::suspend() {
    ++suspensionCount_;
    manager_.reset();
    return Subscription(lifetime_.guard([this] {
        --suspensionCount_;
        configureHotKeys();
    }));
}

void GlobalShortcuts::retryAfterFreedKeys() {
    // The first change of a stream sets the time, which later ones do not put off; those that come meanwhile are
    // answered by one more retry after that.
    if (freedKeysRetry_) {
        hasFreedKeysSinceRetry_ = true;
        return;
    }
    freedKeysRetry_ = scheduler_.after(freedKeysDelay, [this] {
        freedKeysRetry_.reset();
        retryUnavailable();
        if (std::exchange(hasFreedKeysSinceRetry_, false)) {
            retryAfterFreedKeys();
        }
    });
}

void GlobalShortcuts::retryUnavailable() {
    if (manager_ && !manager_->unavailableActions().empty()) {
        configureHotKeys();
    }
}

void GlobalShortcuts::setMenuTracking(bool isMenuTracking) {
    keyStatePoll_.reset();
    if (isMenuTracking) {
        keyStatePoll_ = scheduler_.every(keyStatePollInterval, [this] {
            if (manager_) {
                manager_->pollMenuTrackingKeyState();
            }
        });
    }
}

bool GlobalShortcuts::handleMenuTrackingKeyEvent(const platform::KeyPress& event) {
    return manager_ && manager_->handleMenuTrackingKeyEvent(event);
}

void GlobalShortcuts::configureHotKeys() {
    // The old keys go first, or the new ones would find them taken.
    manager_.reset();
    if (!isStarted_ || suspensionCount_ > 0) {
        return;
    }
    GlobalHotKeyManager::Handlers handlers;
    for (const Action action : allCases<Action>()) {
        if (auto handler = handlerFor(action)) {
            handlers[action] = std::move(handler);
        }
    }
    manager_.emplace(hotKeys_, scheduler_.clock(), shortcuts_.bindings(), handlers, closeMenu_);
    shortcuts_.setUnavailableActions(manager_->unavailableActions());
}

GlobalHotKeyManager::Handler GlobalShortcuts::handlerFor(Action action) {
    switch (action) {
    case Action::toggleMirroring: return displayShortcuts_.toggleMirroring;
    case Action::dimDisplays: return displayShortcuts_.dimDisplays;
    case Action::sleep: return displayShortcuts_.sleep;
    default: break;
    }
    if (const auto slot = focusAppSlot(action)) {
        AppFocusTargetController& targets = shortcuts_.appFocusTargetController();
        if (targets.target(*slot)) {
            return [&targets, slot] { targets.toggleApplication(*slot); };
        }
    } else if (windowActions_.settings().isEnabled()) {
        return [this, action] { windowActions_.perform(action); };
    }
    return nullptr;
}

} // namespace parvex::windows
