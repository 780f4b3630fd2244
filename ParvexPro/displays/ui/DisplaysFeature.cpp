#include "ParvexPro/displays/ui/DisplaysFeature.h"

#include "ParvexPro/ui-kit/Symbols.h"
#include "libs/system-integration/AdjustmentValues.h"

#include <QScreen>

namespace parvex::displays {
namespace {

/// Reading a monitor blocks, so the menu is given time to appear first.
constexpr Seconds readBackDelay = 150ms;
constexpr ui::ValueRange wholePercents{.minimum = 0, .maximum = 100, .step = 1};

ui::MenuLabeledItemView* addPercentSlider(QMenu& menu, const QString& title, ui::ValueHandler onChange) {
    const auto valueText = [](double percent) { return ui::percentText(percent / 100); };
    return ui::addRow<ui::MenuLabeledItemView>(menu, title, wholePercents, valueText, std::move(onChange));
}

} // namespace

DisplaysFeature::DisplaysFeature(const platform::Machine& machine, ui::Shell& shell)
    : shell_(shell),
      scheduler_(machine.scheduler),
      displays_(machine.displays),
      keyCatcherWindows_(machine.keyboard),
      controller_(BlackoutController::Services::of(machine, keyCatcherWindows_, shell.sharedDiagnosticLog())),
      keyboardBacklight_(machine.keyboardBacklight) {}

void DisplaysFeature::start() {
    controller_.start();
    subscriptions_ = controller_.subscribe(
        [this] { shell_.requestMenuRefresh("display state change", ui::Shell::StatusIcon::redraw); });
    keyboardLevel_ = keyboardBacklight_.keyboardBacklightState().value;
    // The desktop's session settings switch the entry off and on behind our back.
    controller_.systemActions().readLoginItemStatus();
    controller_.systemActions().checkSettingsInBackground(scheduler_);
}

void DisplaysFeature::stop() {
    subscriptions_.clear();
    controller_.stop(shell_.quitReason());
}

void DisplaysFeature::buildMenu(ui::MenuSection section, QMenu& menu) {
    using enum ui::MenuTextItemView::Style;
    if (section == ui::MenuSection::status) {
        rows_.status = ui::addRow<ui::MenuTextItemView>(menu, QString(), body);
        rows_.detailStatus = ui::addRow<ui::MenuTextItemView>(menu, QString(), detail);
    } else if (section == ui::MenuSection::displayAdjustments) {
        addSwitches(menu);
        addSliders(menu);
    } else if (section == ui::MenuSection::displayActions) {
        ui::addAction(menu, ui::localized("Dim Displays"), "sun.min",
                      [this] { controller_.dimActiveDisplaysUntilKeyPress(); });
        ui::addAction(menu, ui::localized("Sleep"), "moon.zzz", [this] { controller_.sleepNow(); });
    } else if (section == ui::MenuSection::settingsSystem) {
        addSettings(menu);
    }
}

void DisplaysFeature::addSwitches(QMenu& menu) {
    rows_.autoBlackout =
        ui::addCheckRow(menu, ui::localized("Auto Blackout"), [this](bool isOn) { controller_.setEnabled(isOn); });
    rows_.mirroring = ui::addRow<ui::MenuSelectableItemView>(menu, ui::localized("Built-in Mirroring"), [this] {
        // A click while the last switch settles does nothing, and so has nothing to log.
        if (!controller_.isMenuMirrorTransitionActive()) {
            controller_.toggleBuiltInMirroring();
        }
    });
}

void DisplaysFeature::addSliders(QMenu& menu) {
    SoftwareAdjustments& adjustments = controller_.adjustments();
    rows_.brightness = addPercentSlider(menu, ui::localized("Brightness"), [this, &adjustments](double percent) {
        adjustments.refreshSoftwareAdjustmentTarget(displayOf(*rows_.brightness), "brightness slider");
        adjustments.setSoftwareBrightness(percent / 100);
    });
    rows_.contrast = addPercentSlider(menu, ui::localized("Contrast"), [this, &adjustments](double percent) {
        adjustments.refreshSoftwareAdjustmentTarget(displayOf(*rows_.contrast), "contrast slider");
        adjustments.setSoftwareContrast(gammaValueFromPercent(percent));
    });
    rows_.keyboardBrightness = addPercentSlider(menu, ui::localized("Keyboard Brightness"),
                                                [this](double percent) { setKeyboardBrightness(percent / 100); });
    rows_.brightness->setIcon(ui::symbolIcon("sun.max"));
    rows_.contrast->setIcon(ui::symbolIcon("circle.lefthalf.filled"));
    rows_.keyboardBrightness->setIcon(ui::symbolIcon("light.max"));
}

void DisplaysFeature::addSettings(QMenu& menu) {
    SystemActions& actions = controller_.systemActions();
    rows_.startAtLogin = ui::addCheckRow(menu, ui::localized("Start at Login"), [this, &actions](bool isOn) {
        actions.setStartAtLogin(isOn);
        // The system may have refused, and the tick has already moved.
        refreshMenu();
    });
    rows_.loginItemsSettings =
        ui::addAction(menu, ui::localized("Login Items Settings..."), [&actions] { actions.openLoginItemsSettings(); });
    rows_.appearanceSettings =
        ui::addAction(menu, ui::localized("Appearance..."), [&actions] { actions.openAppearanceSettings(); });
}

void DisplaysFeature::refreshMenu() {
    rows_.status->setTitle(ui::qt(controller_.status()));
    rows_.detailStatus->setTitle(ui::qt(controller_.detailStatus()));
    rows_.autoBlackout->setChecked(controller_.enabled());
    rows_.brightness->setValue(unitPercent(controller_.softwareBrightness()));
    rows_.contrast->setValue(gammaPercent(controller_.softwareContrast()));
    rows_.startAtLogin->setChecked(controller_.startAtLogin());
    refreshMirroringRow();
    refreshKeyboardRow();
}

void DisplaysFeature::refreshMirroringRow() {
    const DisplaySnapshot snapshot = controller_.builtInMirroringState();
    const bool canMirror = snapshot.hasOtherOnlineExternalDisplay();
    const std::string_view hint = snapshot.hasBuiltIn() ? "No external display" : "No built-in display";
    rows_.mirroring->setChecked(controller_.isMirroringBuiltInToExternal());
    rows_.mirroring->setTrailingText(canMirror ? QString() : ui::localized(hint));
    rows_.mirroring->menuItem().setEnabled(canMirror);
}

void DisplaysFeature::refreshKeyboardRow() {
    rows_.keyboardBrightness->setValue(keyboardLevel_.value_or(0) * 100);
    rows_.keyboardBrightness->setStatusText(ui::localized(KeyboardBacklightBrightness::percentText(keyboardLevel_)));
    rows_.keyboardBrightness->menuItem().setEnabled(keyboardLevel_.has_value());
}

void DisplaysFeature::menuWillOpen() {
    const auto pointer = displays_.pointerLocation();
    const auto underPointer = pointer ? controller_.builtInMirroringState().displayAt(*pointer) : std::nullopt;
    controller_.adjustments().refreshSoftwareAdjustmentTarget(underPointer ? underPointer : displayOf(*rows_.status),
                                                              "menu opened");
    controller_.adjustments().scheduleSoftwareAdjustmentSync(readBackDelay);
    keyboardLevel_ = keyboardBacklight_.keyboardBacklightState().value;
    // The desktop's session settings switch the entry off and on behind our back.
    controller_.systemActions().readLoginItemStatus();
    // A settings program may have come or gone since the menu was last open.
    rows_.loginItemsSettings->setEnabled(controller_.systemActions().canOpenLoginItemsSettings());
    rows_.appearanceSettings->setEnabled(controller_.systemActions().canOpenAppearanceSettings());
}

std::optional<std::string> DisplaysFeature::statusSymbol() const {
    if (controller_.isTemporaryDisplayDimmed()) {
        return "moon.fill";
    }
    if (controller_.isBlackedOut()) {
        return "display.fill";
    }
    if (controller_.isMirroringBuiltInToExternal()) {
        return "rectangle.on.rectangle";
    }
    return std::nullopt;
}

std::optional<DisplayId> DisplaysFeature::displayOf(const QWidget& row) const {
    const QPointF origin = row.screen()->geometry().topLeft();
    return controller_.builtInMirroringState().displayAt({origin.x(), origin.y()});
}

void DisplaysFeature::setKeyboardBrightness(double level) {
    const auto write = keyboardBacklight_.setKeyboardBacklight(static_cast<float>(level));
    keyboardLevel_ = write.after.value.value_or(write.clippedValue);
    refreshKeyboardRow();
}

} // namespace parvex::displays
