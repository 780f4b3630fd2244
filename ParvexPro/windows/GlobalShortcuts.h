#pragma once

#include "ParvexPro/windows/GlobalHotKeyManager.h"
#include "ParvexPro/windows/KeyboardShortcutController.h"
#include "ParvexPro/windows/WindowActions.h"

namespace parvex::windows {

/// What the three display shortcuts do. One that is left out registers no key.
struct DisplayShortcuts {
    std::function<void()> toggleMirroring;
    std::function<void()> dimDisplays;
    std::function<void()> sleep;
};

/// Keeps the registered hot keys in step with the settings, and gives each its handler. An action that could do
/// nothing registers nothing, which leaves its keys to other applications.
class GlobalShortcuts {
public:
    GlobalShortcuts(platform::HotKeys& hotKeys, platform::Scheduler& scheduler,
                    platform::NotificationCenter& notifications, KeyboardShortcutController& shortcuts,
                    WindowActions& windowActions, DisplayShortcuts displayShortcuts, std::function<void()> closeMenu);

    void start();
    void stop();

    /// Frees all keys until the subscription ends, so that a recorder can hear them.
    Subscription suspend();

    /// Tries again the keys that were held by another program, which may have let them go since.
    void retryUnavailable();

    /// True while the status menu is open.
    void setMenuTracking(bool isMenuTracking);
    /// True when the key was a shortcut, and the menu must not see it.
    bool handleMenuTrackingKeyEvent(const platform::KeyPress& event);

private:
    /// Once a second at most, however many changes the desktop tells of.
    void retryAfterFreedKeys();
    void configureHotKeys();
    [[nodiscard]] GlobalHotKeyManager::Handler handlerFor(KeyboardShortcutAction action);

    platform::HotKeys& hotKeys_;
    platform::Scheduler& scheduler_;
    platform::NotificationCenter& notifications_;
    KeyboardShortcutController& shortcuts_;
    WindowActions& windowActions_;
    DisplayShortcuts displayShortcuts_;
    std::function<void()> closeMenu_;
    bool isStarted_ = false;
    int suspensionCount_ = 0;
    std::optional<GlobalHotKeyManager> manager_;
    std::vector<Subscription> observers_;
    platform::Timer keyStatePoll_;
    platform::Timer freedKeysRetry_;
    bool hasFreedKeysSinceRetry_ = false;
    Lifetime lifetime_;
};

} // namespace parvex::windows
