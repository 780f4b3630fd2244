#include "ParvexPro/windows/GlobalHotKeyManager.h"

#include "ParvexPro/windows/FourCharCode.h"

#include <algorithm>

namespace parvex::windows {
namespace {

using Action = KeyboardShortcutAction;

constexpr std::uint32_t signature = fourCharCode("CRKY");
constexpr std::uint32_t keypadTwinOffset = 100;
constexpr Seconds samePressInterval = 500ms;

bool hasKeypadTwin(Action action) {
    return action == Action::sleep || action == Action::windowMaximize || action == Action::focusWindowMaximize;
}

} // namespace

GlobalHotKeyManager::GlobalHotKeyManager(platform::HotKeys& hotKeys, const platform::Clock& clock,
                                         const std::map<Action, KeyboardShortcutBinding>& bindings,
                                         const Handlers& handlers, Handler menuTrackingDidHandle)
    : hotKeys_(hotKeys),
      clock_(clock),
      menuTrackingDidHandle_(std::move(menuTrackingDidHandle)),
      presses_(hotKeys.observePresses([this](const auto& identifier) { handleHotKeyEvent(identifier); })) {
    for (const auto& [action, binding] : bindings) {
        if (!binding.isAssigned() || !handlers.contains(action)) {
            continue;
        }
        if (!presses_ || !registerHotKeys(action, binding, handlers.at(action))) {
            unavailableActions_.insert(action);
        }
    }
}

bool GlobalHotKeyManager::handleMenuTrackingKeyEvent(const platform::KeyPress& event) {
    return runMenuTrackingHotKey(event.modifiers, [&](platform::KeyCode keyCode) { return keyCode == event.keyCode; });
}

bool GlobalHotKeyManager::pollMenuTrackingKeyState() {
    return runMenuTrackingHotKey(hotKeys_.heldModifiers(),
                                 [this](platform::KeyCode keyCode) { return hotKeys_.isKeyDown(keyCode); });
}

bool GlobalHotKeyManager::registerHotKeys(Action action, const KeyboardShortcutBinding& binding,
                                          const Handler& handler) {
    HotKey hotKey{hotKeyID(action), static_cast<platform::KeyCode>(binding.keyCode),
                  binding.modifierRawValue & platform::modifiers::shortcutMask, handler};
    const bool isRegistered = registerHotKey(hotKey);
    if (!hasKeypadTwin(action) || hotKey.keyCode != platform::keys::returnKey) {
        return isRegistered;
    }
    hotKey.hotKeyID += keypadTwinOffset;
    hotKey.keyCode = platform::keys::keypadEnter;
    return registerHotKey(hotKey) || isRegistered;
}

bool GlobalHotKeyManager::registerHotKey(const HotKey& hotKey) {
    Subscription registration = hotKeys_.registerHotKey(hotKey.keyCode, hotKey.modifiers, {signature, hotKey.hotKeyID});
    if (!registration) {
        return false;
    }
    registrations_.push_back(std::move(registration));
    localHotKeys_.push_back(hotKey);
    return true;
}

void GlobalHotKeyManager::handleHotKeyEvent(const platform::HotKeyIdentifier& identifier) {
    if (identifier.signature == signature) {
        dispatchHotKey(identifier.number);
    }
}

void GlobalHotKeyManager::dispatchHotKey(std::uint32_t hotKeyID) {
    const auto hotKey = std::ranges::find(localHotKeys_, hotKeyID, &HotKey::hotKeyID);
    if (hotKey == localHotKeys_.end()) {
        return;
    }
    if (didJustRunInMenu(hotKey->hotKeyID)) {
        lastMenuTrackingHandledHotKey_.reset();
        return;
    }
    // A copy, because it may destroy the manager.
    const Handler handler = hotKey->handler;
    handler();
}

bool GlobalHotKeyManager::runMenuTrackingHotKey(platform::ModifierFlags modifiers,
                                                const std::function<bool(platform::KeyCode)>& isDown) {
    const auto hotKey = std::ranges::find_if(localHotKeys_, [&](const HotKey& each) {
        return each.modifiers == (modifiers & platform::modifiers::shortcutMask) && isDown(each.keyCode);
    });
    if (hotKey == localHotKeys_.end()) {
        return false;
    }
    if (!didJustRunInMenu(hotKey->hotKeyID)) {
        lastMenuTrackingHandledHotKey_ = {hotKey->hotKeyID, clock_.uptime()};
        // Copies, because either may destroy the manager.
        for (const Handler& step : {menuTrackingDidHandle_, hotKey->handler}) {
            if (step) {
                step();
            }
        }
    }
    return true;
}

bool GlobalHotKeyManager::didJustRunInMenu(std::uint32_t hotKeyID) const {
    const auto& last = lastMenuTrackingHandledHotKey_;
    return last && last->hotKeyID == hotKeyID && clock_.uptime() - last->time < samePressInterval;
}

} // namespace parvex::windows
