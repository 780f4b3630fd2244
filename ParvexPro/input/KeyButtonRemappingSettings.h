#pragma once

#include "ParvexPro/input/KeyButtonRemappingKeys.h"

namespace parvex::input {

/// A rule keeps the fields that its kind does not use, so that it can change kinds without losing them.
struct KeyButtonRemappingRule {
    enum class Kind { sendKeyOrShortcut, dualRole, holdModifiers };

    friend constexpr auto rawValues(Kind) {
        return std::to_array<RawValue<Kind>>({
            {Kind::sendKeyOrShortcut, "sendKeyOrShortcut"},
            {Kind::dualRole, "dualRole"},
            {Kind::holdModifiers, "holdModifiers"},
        });
    }

    Uuid id;
    bool isEnabled = true;
    Kind kind = Kind::sendKeyOrShortcut;
    KeyButtonRemappingTrigger trigger;
    KeyButtonRemappingChord output;
    KeyButtonRemappingChord tapOutput;
    KeyButtonRemappingModifierSet holdModifiers{KeyButtonRemappingModifierSet::control};

    static void members(auto& member) {
        member("id", &KeyButtonRemappingRule::id);
        member("isEnabled", &KeyButtonRemappingRule::isEnabled);
        member("kind", &KeyButtonRemappingRule::kind);
        member("trigger", &KeyButtonRemappingRule::trigger);
        member("output", &KeyButtonRemappingRule::output);
        member("tapOutput", &KeyButtonRemappingRule::tapOutput);
        member("holdModifiers", &KeyButtonRemappingRule::holdModifiers);
    }

    bool operator==(const KeyButtonRemappingRule&) const = default;
};

/// Kept through `StoredSettings`, and normalized on the way in and out.
struct KeyButtonRemappingSettings {
    static constexpr std::string_view defaultsKey = "parvexPro.keyButtonRemapping.settings.v1";
    static constexpr std::string_view didChangeNotification = "ParvexProKeyButtonRemappingSettingsDidChange";

    bool isEnabled = false;
    std::vector<KeyButtonRemappingRule> rules; ///< the first that matches acts

    [[nodiscard]] Value encoded() const;
    /// The middle-button switch of earlier versions reads as a rule.
    [[nodiscard]] static KeyButtonRemappingSettings decoded(const Value& value, const coding::Options& options);

    bool operator==(const KeyButtonRemappingSettings&) const = default;
};

/// With distinct ids, complete triggers and outputs that can be sent. No rule is removed or moved.
[[nodiscard]] KeyButtonRemappingSettings normalizedSettings(KeyButtonRemappingSettings settings);

/// Enabled, and with all that its kind needs. A mouse button can only send.
[[nodiscard]] bool isUsable(const KeyButtonRemappingRule& rule);
[[nodiscard]] bool hasUsableRule(const std::vector<KeyButtonRemappingRule>& rules);

} // namespace parvex::input
