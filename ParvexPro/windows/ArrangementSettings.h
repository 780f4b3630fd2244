#pragma once

#include "platform/api/Defaults.h"

namespace parvex::windows {

/// The two switches of window arrangement. It holds no copy of them.
class ArrangementSettings {
public:
    explicit ArrangementSettings(platform::Defaults& defaults) : defaults_(defaults) {}

    [[nodiscard]] bool isEnabled() const { return defaults_.storedBool(enabledKey).value_or(true); }
    void setEnabled(bool isOn) const { defaults_.set(enabledKey, isOn); }

    /// Whether minimized windows stay in their slots, to come back when they are focused.
    [[nodiscard]] bool focusRestoresMinimized() const {
        return defaults_.storedBool(restoresKey).value_or(defaults_.number(restoresKey).value_or(0) != 0);
    }
    void setFocusRestoresMinimized(bool isOn) const { defaults_.set(restoresKey, isOn); }

private:
    static constexpr std::string_view enabledKey = "parvexPro.windowArrangement.enabled";
    static constexpr std::string_view restoresKey = "parvexPro.windowArrangement.focusRestoresMinimized";

    platform::Defaults& defaults_;
};

} // namespace parvex::windows
