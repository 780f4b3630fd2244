#include "ParvexPro/windows/ui/ActiveWindowHighlightSettingsWindowController.h"

#include "libs/foundation/Numbers.h"

namespace parvex::windows {
namespace {

constexpr int contentWidth = 508;
constexpr int labelWidth = 110;
constexpr int valueWidth = 72;
constexpr int spacing = 16;

QString pixelText(double points) {
    return ui::localized("%d px", rounded(points));
}

QColor qtColor(const platform::Color& color) {
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue));
}

} // namespace

ActiveWindowHighlightSettingsWindowController::ActiveWindowHighlightSettingsWindowController(
    const platform::Screens& screens, platform::Defaults& defaults, platform::NotificationCenter& notifications,
    std::string_view appDisplayName)
    : screens_(screens),
      defaults_(defaults),
      notifications_(notifications),
      window_(screens, ui::localized("Active Window Highlight"), {contentWidth, 0}),
      settingsChanges_(notifications.observe(Settings::didChangeNotification, [this] { loadControls(); })) {
    const QString description = ui::localized(
        "Draw a click-through border around the focused normal app window. %@ does not modify the real app window.",
        appDisplayName);
    auto* restore = ui::button(ui::localized("Restore Defaults"), [this] { restoreDefaults(); });
    window_.setContent(ui::column({ui::note(description, ui::bodyFontSize), previewView_, makeGrid(),
                                   ui::buttonRow({restore}, {window_.doneButton()})},
                                  spacing));
}

void ActiveWindowHighlightSettingsWindowController::showWindow() {
    loadControls();
    window_.present();
}

QLayout* ActiveWindowHighlightSettingsWindowController::makeGrid() {
    const auto checkBox = [this](std::string_view title, bool Settings::* field) {
        return ui::checkBox(ui::localized(title),
                            [this, field](bool isOn) { change([&](Settings& settings) { settings.*field = isOn; }); });
    };
    enabledCheckbox_ = checkBox("Enable active window border", &Settings::isEnabled);
    glowCheckbox_ = checkBox("Show glow", &Settings::glowEnabled);
    colorWell_ = new ui::ColorWell(screens_, [this](const QColor& color) {
        change([&](Settings& settings) { settings.borderColor = {color.redF(), color.greenF(), color.blueF()}; });
    });

    auto* grid = new ui::FormGrid(labelWidth, valueWidth);
    grid->addWideRow(enabledCheckbox_);
    grid->addRow(ui::localized("Color"), colorWell_);
    borderWidthSlider_ = grid->addSliderRow(ui::localized("Border width"),
                                            slider(&Settings::borderWidth, Settings::borderWidthLimits, pixelText));
    opacitySlider_ = grid->addSliderRow(ui::localized("Opacity"),
                                        slider(&Settings::opacity, Settings::opacityLimits, ui::percentText));
    grid->addWideRow(glowCheckbox_);
    glowRadiusSlider_ = grid->addSliderRow(ui::localized("Glow radius"),
                                           slider(&Settings::glowRadius, Settings::glowRadiusLimits, pixelText));
    return grid;
}

ui::SliderRow::Options ActiveWindowHighlightSettingsWindowController::slider(double Settings::* field,
                                                                             Settings::Limits limits,
                                                                             ui::ValueText text) {
    return {.range = {limits.minimum, limits.maximum},
            .valueText = std::move(text),
            .onChange = [this, field](double value) { change([&](Settings& settings) { settings.*field = value; }); }};
}

void ActiveWindowHighlightSettingsWindowController::change(const std::function<void(Settings&)>& change) {
    Settings::update(defaults_, notifications_, change);
}

void ActiveWindowHighlightSettingsWindowController::restoreDefaults() {
    change([](Settings& settings) { settings = {.isEnabled = settings.isEnabled}; });
}

void ActiveWindowHighlightSettingsWindowController::loadControls() {
    const Settings settings = Settings::load(defaults_);
    enabledCheckbox_->setChecked(settings.isEnabled);
    colorWell_->setColor(qtColor(settings.borderColor));
    borderWidthSlider_->setValue(settings.borderWidth);
    opacitySlider_->setValue(settings.opacity);
    glowCheckbox_->setChecked(settings.glowEnabled);
    glowRadiusSlider_->setValue(settings.glowRadius);
    glowRadiusSlider_->setEnabled(settings.glowEnabled);
    previewView_->setSettings(settings);
}

} // namespace parvex::windows
