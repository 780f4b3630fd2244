#pragma once

#include "platform/api/HotKeys.h"

#include <map>
#include <set>

namespace parvex::platform {

/// A keyboard on which each combination can be registered once.
class SimulatedHotKeys final : public HotKeys {
public:
    using Combination = std::pair<KeyCode, ModifierFlags>;

    /// False when nothing is registered for it, so that the key would go to the focused window.
    bool press(KeyCode keyCode, ModifierFlags modifiers) {
        const auto found = registered.find({keyCode, modifiers});
        if (found == registered.end()) {
            return false;
        }
        presses_.emit(HotKeyIdentifier(found->second));
        return true;
    }

    Subscription registerHotKey(KeyCode keyCode, ModifierFlags modifiers, HotKeyIdentifier identifier) override {
        const Combination combination{keyCode, modifiers};
        if (takenElsewhere.contains(combination) || !registered.emplace(combination, identifier).second) {
            return {};
        }
        return Subscription(lifetime_.guard([this, combination] { registered.erase(combination); }));
    }

    Subscription observePresses(std::function<void(const HotKeyIdentifier&)> handler) override {
        return deliversPresses ? presses_.subscribe(std::move(handler)) : Subscription();
    }

    Subscription observeFreedKeys(std::function<void()> handler) override {
        return freed_.subscribe(std::move(handler));
    }
    /// As another program does when it lets keys go and the desktop tells of it.
    void release(const Combination& combination) {
        takenElsewhere.erase(combination);
        freed_.emit();
    }

    [[nodiscard]] ModifierFlags heldModifiers() const override { return modifiersDown; }
    [[nodiscard]] bool isKeyDown(KeyCode keyCode) const override { return keysDown.contains(keyCode); }

    std::map<Combination, HotKeyIdentifier> registered;
    std::set<Combination> takenElsewhere;
    bool deliversPresses = true;
    ModifierFlags modifiersDown = 0;
    std::set<KeyCode> keysDown;

private:
    Signal<HotKeyIdentifier> presses_;
    Signal<> freed_;
    Lifetime lifetime_;
};

} // namespace parvex::platform
