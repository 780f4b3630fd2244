#pragma once

#include "libs/foundation/Signal.h"
#include "platform/api/Keys.h"

namespace parvex::platform {

struct HotKeyIdentifier {
    std::uint32_t signature = 0; ///< who registered it
    std::uint32_t number = 0;
};

/// Key combinations that reach us whichever application is in front, and then reach nobody else: not even our own
/// windows. Main thread only.
class HotKeys : public Interface {
public:
    /// Empty when the combination is taken, by us or by another program, or names no key.
    virtual Subscription registerHotKey(KeyCode keyCode, ModifierFlags modifiers, HotKeyIdentifier identifier) = 0;
    /// Once a press, however long the key is held. The handler may end any registration and its own subscription.
    /// Empty when presses cannot be delivered.
    virtual Subscription observePresses(std::function<void(const HotKeyIdentifier&)> handler) = 0;
    /// When keys that another program held may have come free: the desktop's own shortcuts or the keyboard changed.
    /// Empty where nobody tells.
    virtual Subscription observeFreedKeys(std::function<void()> handler) = 0;

    /// The keyboard as it is now, for when an open menu keeps presses from arriving.
    [[nodiscard]] virtual ModifierFlags heldModifiers() const = 0;
    [[nodiscard]] virtual bool isKeyDown(KeyCode keyCode) const = 0;
};

} // namespace parvex::platform
