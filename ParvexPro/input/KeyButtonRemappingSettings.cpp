#include "ParvexPro/input/KeyButtonRemappingSettings.h"

#include <algorithm>

namespace parvex::input {

namespace {

using Rule = KeyButtonRemappingRule;
using Trigger = KeyButtonRemappingTrigger;
using Chord = KeyButtonRemappingChord;

struct StoredForm {
    bool isEnabled = false;
    std::vector<Rule> rules;

    static void members(auto& member) {
        member("isEnabled", &StoredForm::isEnabled, coding::defaulted);
        member("rules", &StoredForm::rules, coding::defaulted);
    }
};

struct LegacyForm {
    bool middleButtonSendsControlGrave = false;

    static void members(auto& member) {
        member("middleButtonSendsControlGrave", &LegacyForm::middleButtonSendsControlGrave, coding::defaulted);
    }
};

Rule migratedMiddleButtonRule() {
    constexpr platform::KeyCode graveAccent = 50;
    // Loading never writes, so an edit finds this rule again only if every load gives it the same id.
    static const Uuid id = Uuid::random();
    return {
        .id = id,
        .trigger = Trigger::mouseButton(Trigger::middleButton),
        .output = {graveAccent, {KeyButtonRemappingModifierSet::control}},
    };
}

Trigger normalizedTrigger(const Trigger& trigger) {
    return trigger.kind == Trigger::Kind::mouseButton
               ? Trigger::mouseButton(trigger.mouseButtonNumber.value_or(Trigger::middleButton))
               : Trigger::key(trigger.keyCode.value_or(platform::keys::escape));
}

bool canBeSent(const Chord& chord) {
    return chord.keyCode <= Chord::maximumKeyCode;
}

} // namespace

Value KeyButtonRemappingSettings::encoded() const {
    return coding::encode(StoredForm{isEnabled, normalizedSettings(*this).rules});
}

KeyButtonRemappingSettings KeyButtonRemappingSettings::decoded(const Value& value, const coding::Options& options) {
    auto stored = coding::decode<StoredForm>(value, options);
    if (stored.rules.empty() && coding::decode<LegacyForm>(value, options).middleButtonSendsControlGrave) {
        stored.rules.push_back(migratedMiddleButtonRule());
    }
    return normalizedSettings({stored.isEnabled, std::move(stored.rules)});
}

KeyButtonRemappingSettings normalizedSettings(KeyButtonRemappingSettings settings) {
    std::set<Uuid> seen;
    for (Rule& rule : settings.rules) {
        while (!seen.insert(rule.id).second) {
            rule.id = Uuid::random();
        }
        rule.trigger = normalizedTrigger(rule.trigger);
        for (Chord* chord : {&rule.output, &rule.tapOutput}) {
            chord->keyCode = std::min(chord->keyCode, Chord::maximumKeyCode);
        }
    }
    return settings;
}

bool isUsable(const Rule& rule) {
    if (!rule.isEnabled) {
        return false;
    }
    const bool isKey = rule.trigger.kind == Trigger::Kind::key && rule.trigger.keyCode;
    const bool isButton = rule.trigger.kind == Trigger::Kind::mouseButton && rule.trigger.mouseButtonNumber;
    switch (rule.kind) {
    case Rule::Kind::sendKeyOrShortcut: return (isKey || isButton) && canBeSent(rule.output);
    case Rule::Kind::dualRole: return isKey && canBeSent(rule.tapOutput) && !rule.holdModifiers.isEmpty();
    case Rule::Kind::holdModifiers: break;
    }
    return isKey && !rule.holdModifiers.isEmpty();
}

bool hasUsableRule(const std::vector<Rule>& rules) {
    return std::ranges::any_of(rules, isUsable);
}

} // namespace parvex::input
