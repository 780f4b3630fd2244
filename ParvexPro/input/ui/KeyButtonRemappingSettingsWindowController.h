#pragma once

#include "ParvexPro/input/KeyButtonRemappingEditor.h"
#include "ParvexPro/input/ui/AccessibilityRow.h"
#include "ParvexPro/ui-kit/CindralEscapeClosingWindow.h"

namespace parvex::input {

/// The window in which remapping rules are added, recorded, edited and removed.
class KeyButtonRemappingSettingsWindowController final : public ui::CindralEscapeClosingWindow {
public:
    KeyButtonRemappingSettingsWindowController(const platform::Screens& screens,
                                               const StoredSettings<KeyButtonRemappingSettings>& store,
                                               AccessibilityAccess access, platform::InputEvents& events,
                                               const platform::Keyboard& keyboard, platform::Queue& mainQueue);

    void showWindow();

private:
    void buildContent();
    [[nodiscard]] QLayout* makeGrid();
    [[nodiscard]] QLayout* makeRulesHeading();
    void reloadFromSettings();
    void rebuildRuleRows(const std::vector<KeyButtonRemappingRule>& rules);

    StoredSettings<KeyButtonRemappingSettings> store_;
    AccessibilityAccess access_;
    KeyButtonRemappingEditor editor_;
    QCheckBox* enabledCheckbox_ = nullptr;
    std::optional<AccessibilityRow> accessibilityRow_;
    QVBoxLayout* rulesStack_ = nullptr;
    Subscription settingsObserver_;
};

} // namespace parvex::input
