#pragma once

#include "ParvexPro/windows/KeyboardShortcutAction.h"
#include "platform/api/HotKeys.h"
#include "platform/api/Scheduler.h"

#include <map>
#include <set>

namespace parvex::windows {

/// One set of shortcuts, registered as system-wide hot keys for as long as this lives. An open menu takes the
/// keyboard, so its owner then also shows it key presses and lets it poll; however many of those see a press, it runs
/// once. A handler may destroy the manager. Main thread only.
class GlobalHotKeyManager {
public:
    using Handler = std::function<void()>;
    using Handlers = std::map<KeyboardShortcutAction, Handler>;

    /// An action without a handler or an assigned binding gets no hot key. `menuTrackingDidHandle` runs before the
    /// handler of a press that was caught in a menu.
    GlobalHotKeyManager(platform::HotKeys& hotKeys, const platform::Clock& clock,
                        const std::map<KeyboardShortcutAction, KeyboardShortcutBinding>& bindings,
                        const Handlers& handlers, Handler menuTrackingDidHandle);

    /// Those for which no key could be registered.
    [[nodiscard]] const std::set<KeyboardShortcutAction>& unavailableActions() const { return unavailableActions_; }

    /// Both are true when the keys are one of the shortcuts.
    bool handleMenuTrackingKeyEvent(const platform::KeyPress& event);
    bool pollMenuTrackingKeyState();

private:
    struct HotKey {
        std::uint32_t hotKeyID = 0;
        platform::KeyCode keyCode = 0;
        platform::ModifierFlags modifiers = 0;
        Handler handler;
    };

    struct Press {
        std::uint32_t hotKeyID = 0;
        Instant time;
    };

    bool registerHotKeys(KeyboardShortcutAction action, const KeyboardShortcutBinding& binding, const Handler& handler);
    bool registerHotKey(const HotKey& hotKey);
    void handleHotKeyEvent(const platform::HotKeyIdentifier& identifier);
    void dispatchHotKey(std::uint32_t hotKeyID);
    bool runMenuTrackingHotKey(platform::ModifierFlags modifiers, const std::function<bool(platform::KeyCode)>& isDown);
    [[nodiscard]] bool didJustRunInMenu(std::uint32_t hotKeyID) const;

    platform::HotKeys& hotKeys_;
    const platform::Clock& clock_;
    Handler menuTrackingDidHandle_;
    std::vector<HotKey> localHotKeys_;
    std::optional<Press> lastMenuTrackingHandledHotKey_;
    std::set<KeyboardShortcutAction> unavailableActions_;
    Subscription presses_;
    std::vector<Subscription> registrations_;
};

} // namespace parvex::windows
