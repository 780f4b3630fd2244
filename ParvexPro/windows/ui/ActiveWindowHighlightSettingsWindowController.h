#pragma once

#include "ParvexPro/ui-kit/Forms.h"
#include "ParvexPro/windows/ui/HighlightPreviewView.h"

namespace parvex::windows {

/// The Active Window Highlight window. It keeps no copy of the settings: each change is saved at once, and the
/// announcement of any save fills the controls again.
class ActiveWindowHighlightSettingsWindowController {
public:
    ActiveWindowHighlightSettingsWindowController(const platform::Screens& screens, platform::Defaults& defaults,
                                                  platform::NotificationCenter& notifications,
                                                  std::string_view appDisplayName);

    void showWindow();

private:
    using Settings = HighlightOverlaySettings;

    [[nodiscard]] QLayout* makeGrid();
    [[nodiscard]] ui::SliderRow::Options slider(double Settings::* field, Settings::Limits limits, ui::ValueText text);
    void change(const std::function<void(Settings&)>& change);
    void restoreDefaults();
    void loadControls();

    const platform::Screens& screens_;
    platform::Defaults& defaults_;
    platform::NotificationCenter& notifications_;
    ui::CindralEscapeClosingWindow window_;
    HighlightPreviewView* previewView_ = new HighlightPreviewView;
    QCheckBox* enabledCheckbox_ = nullptr;
    ui::ColorWell* colorWell_ = nullptr;
    ui::SliderRow* borderWidthSlider_ = nullptr;
    ui::SliderRow* opacitySlider_ = nullptr;
    QCheckBox* glowCheckbox_ = nullptr;
    ui::SliderRow* glowRadiusSlider_ = nullptr;
    Subscription settingsChanges_;
};

} // namespace parvex::windows
