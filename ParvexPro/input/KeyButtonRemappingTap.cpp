#include "ParvexPro/input/KeyButtonRemappingTap.h"

#include "ParvexPro/input/KeyButtonRemappingRuntime.h"

namespace parvex::input {

namespace {

using enum platform::InputEvent::Type;

platform::TapClaims claimsOf(const std::vector<KeyButtonRemappingRule>& rules) {
    platform::TapClaims claims;
    for (const KeyButtonRemappingRule& rule : rules) {
        if (rule.trigger.keyCode) {
            claims.keys.insert(*rule.trigger.keyCode);
        } else if (rule.trigger.mouseButtonNumber) {
            claims.buttons.insert(*rule.trigger.mouseButtonNumber);
        }
    }
    return claims;
}

} // namespace

KeyButtonRemappingTap::KeyButtonRemappingTap(platform::InputEvents& events, InputEventThread& thread,
                                             const platform::Clock& clock)
    : runtime_(std::make_shared<KeyButtonRemappingRuntime>(events, clock)),
      tap_(events, thread, {keyDown, keyUp, flagsChanged, otherMouseDown, otherMouseUp},
           std::bind_front(&KeyButtonRemappingRuntime::handleEvent, runtime_)) {}

void KeyButtonRemappingTap::updateRules(const KeyButtonRemappingSettings& settings) {
    std::vector<KeyButtonRemappingRule> rules;
    if (settings.isEnabled) {
        std::ranges::copy_if(normalizedSettings(settings).rules, std::back_inserter(rules), isUsable);
    }
    runtime_->setRules(rules);
    tap_.setClaims(claimsOf(rules));
}

void KeyButtonRemappingTap::uninstallEventTap() {
    // In the other order, a key pressed between the two would never be released.
    tap_.uninstallEventTap();
    runtime_->releaseAll();
}

} // namespace parvex::input
