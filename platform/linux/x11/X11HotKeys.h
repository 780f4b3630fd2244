#pragma once

#include "platform/api/HotKeys.h"
#include "platform/api/KeyState.h"
#include "platform/linux/x11/X11Connection.h"

namespace parvex::platform {

/// Hot keys as key grabs on the root window, whatever the lock keys say.
class X11HotKeys final : public HotKeys, public KeyState {
public:
    X11HotKeys(X11Connection& connection, Queue& mainQueue);

    Subscription registerHotKey(KeyCode keyCode, ModifierFlags modifiers, HotKeyIdentifier identifier) override;
    Subscription observePresses(std::function<void(const HotKeyIdentifier&)> handler) override;
    /// The keyboard's mapping is seen here; a change of the desktop's shortcuts is told through
    /// `desktopShortcutsChanged`.
    Subscription observeFreedKeys(std::function<void()> handler) override {
        return freed_.subscribe(std::move(handler));
    }
    void desktopShortcutsChanged() { freed_.emit(); }
    [[nodiscard]] ModifierFlags heldModifiers() const override;
    [[nodiscard]] bool isKeyDown(KeyCode keyCode) const override;
    [[nodiscard]] std::set<KeyCode> pressedKeyCodes() const override;

private:
    struct Combination {
        xcb_keycode_t key = 0;
        std::uint16_t mask = 0;

        auto operator<=>(const Combination&) const = default;
    };

    [[nodiscard]] bool grab(Combination combination);
    void ungrab(Combination combination);
    void keyWentDown(const xcb_key_press_event_t& press);
    void keyWentUp(xcb_keycode_t key);

    X11Connection& connection_;
    Queue& mainQueue_;
    std::map<Combination, HotKeyIdentifier> registrations_;
    std::vector<xcb_keycode_t> heldKeys_; ///< the one that began the grab first
    Signal<HotKeyIdentifier> pressed_;
    Signal<> freed_;
    Subscription events_;
    Lifetime lifetime_;
};

} // namespace parvex::platform
