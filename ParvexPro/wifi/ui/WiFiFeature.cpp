#include "ParvexPro/wifi/ui/WiFiFeature.h"

#include "libs/foundation/Numbers.h"
#include "platform/api/Workspace.h"

namespace parvex::wifi {

namespace {

using ui::localized;
using Refresh = LocationPermission::Refresh;
using TextRow = ui::MenuTextItemView;

/// Room for a short name with its access point, strength and band.
constexpr int menuWidth = 380;
constexpr std::string_view locationSettingsAddress =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_LocationServices";

/// The best alternative, or what stands in for it; without an interface, why there is none.
std::string alternativeText(const WiFiStatusModel& status) {
    using enum WiFiStatusModel::Radio;
    switch (status.radio) {
    case noNetworkService: return localizedString("NetworkManager is not running");
    case noInterface: return localizedString(status.detail);
    case present: break;
    }
    return status.bestSwitchCandidate ? candidateLabel(*status.bestSwitchCandidate)
                                      : localizedStatusWord(status.bestSwitchCandidateDetail);
}

} // namespace

WiFiFeature::WiFiFeature(const platform::Machine& machine, ui::Shell& shell)
    : shell_(shell),
      scheduler_(machine.scheduler),
      workspace_(machine.workspace),
      controller_(WiFiRoamController::Services::of(machine, shell.sharedDiagnosticLog())) {}

void WiFiFeature::start() {
    changes_ = controller_.observe([this] { shell_.requestMenuRefresh("wifi state changed"); });
    controller_.locationAuthorizationDidChange = [this] { locationAuthorizationDidChange(); };
    controller_.start();
    checkLocationSettings();
}

void WiFiFeature::stop() {
    changes_.reset();
    controller_.stop();
}

void WiFiFeature::buildMenu(ui::MenuSection section, QMenu& menu) {
    if (section != ui::MenuSection::wifi) {
        return;
    }
    QMenu& rows = *ui::addSubmenu(menu, localized("Wi-Fi"), "wifi");
    rows.setMinimumWidth(menuWidth);
    ui::addRow<TextRow>(rows, localized("Current Network"), TextRow::Style::detail);
    currentRow_ = ui::addRow<TextRow>(rows);
    ui::addRow<TextRow>(rows, localized("Best Alternative"), TextRow::Style::detail);
    alternativeRow_ = ui::addRow<TextRow>(rows);
    rows.addSeparator();
    autoSwitchRow_ =
        ui::addCheckRow(rows, localized("Switch Automatically"), [this](bool isOn) { setAutoSwitchEnabled(isOn); });
    // A whole dBm is two percent. The knob stands where its percentage says, and the controller keeps the value
    // within the threshold's own bounds.
    thresholdRow_ = ui::addRow<ui::MenuLabeledItemView>(
        rows, localized("Weak Signal Threshold"), ui::ValueRange{0, 1, 0.02}, ui::percentText,
        [this](double fraction) { controller_.setWeakSignalThresholdPercent(rounded(fraction * 100)); });
    locationRow_ = ui::addAction(rows, {}, "location", [this] { askForLocationAccess(Wish::details); });
}

void WiFiFeature::refreshMenu() {
    const WiFiStatusModel& status = controller_.status();
    currentRow_->setTitle(ui::qt(currentNetworkLabel(status)));
    alternativeRow_->setTitle(ui::qt(alternativeText(status)));
    // Without an interface there is nothing to switch, so the rows that would only seem to do something are off.
    const bool hasRadio = status.radio == WiFiStatusModel::Radio::present;
    autoSwitchRow_->setChecked(controller_.settings().autoNudgeEnabled);
    autoSwitchRow_->setEnabled(hasRadio);
    thresholdRow_->setValue(controller_.weakSignalThresholdPercent() / 100.0);
    thresholdRow_->setEnabled(hasRadio);
    const std::string locationTitle = locationActionTitle();
    ui::setTitle(*locationRow_, ui::qt(locationTitle));
    locationRow_->setVisible(!controller_.permission().isAuthorized() && !locationTitle.empty());
}

void WiFiFeature::menuWillOpen() {
    controller_.menuWillOpen();
}

void WiFiFeature::menuDidClose() {
    // Learnt for the next opening, so that the programs which the question starts do not run while the menu opens.
    checkLocationSettings();
}

std::vector<ui::PermissionEntry> WiFiFeature::permissionEntries() {
    using State = ui::PermissionEntry::State;
    controller_.permission().refreshLocationServicesEnabled(Refresh::cached);
    return {{
        .title = localizedString("Location"),
        .purpose = localizedString("Reads the names of Wi-Fi networks, to show them and to switch to a stronger one."),
        .state = controller_.permission().isAuthorized() ? State::granted : State::missing,
        .isUpToTheUser = controller_.permission().isUpToTheUser(),
        .buttonTitle = locationActionTitle(),
        .action = [this] { askForLocationAccess(Wish::details); },
    }};
}

void WiFiFeature::setAutoSwitchEnabled(bool isEnabled) {
    wish_ = Wish::none;
    controller_.permission().refreshLocationServicesEnabled(Refresh::cached);
    if (isEnabled && !controller_.permission().isAuthorized()) {
        askForLocationAccess(Wish::autoSwitch);
    } else {
        controller_.setAutoSwitchEnabled(isEnabled);
    }
    shell_.refreshMenuState();
}

void WiFiFeature::askForLocationAccess(Wish wish) {
    wish_ = std::max(wish_, wish);
    controller_.permission().requestLocationPermission();
    // The system asks only once; after that the answer is changed in its settings.
    if (controller_.permission().locationAccessState() != LocationAccessState::notDetermined) {
        workspace_.open(*Url::parse(locationSettingsAddress));
    }
}

void WiFiFeature::locationAuthorizationDidChange() {
    if (!controller_.permission().isAuthorized() || wish_ == Wish::none) {
        return;
    }
    if (std::exchange(wish_, Wish::none) == Wish::autoSwitch) {
        controller_.setAutoSwitchEnabled(true);
    }
    controller_.refresh("location permission granted", Scan::afterCooldown);
}

std::string WiFiFeature::locationActionTitle() {
    if (controller_.permission().locationAccessState() == LocationAccessState::notDetermined) {
        return localizedString("Allow Location Access...");
    }
    // Where no settings hold the permission, there is nothing for the row or the button to do.
    return canOpenLocationSettings_.value_or(false) ? localizedString("Open Location Settings...") : std::string();
}

void WiFiFeature::checkLocationSettings() {
    // Finding the program that opens them starts other programs, which no row may wait for. The rows show the last
    // answer until the new one comes.
    scheduler_.background([&workspace = workspace_] { return workspace.canOpen(*Url::parse(locationSettingsAddress)); },
                          lifetime_.guard([this](bool canOpen) {
                              if (std::exchange(canOpenLocationSettings_, canOpen) != canOpen) {
                                  shell_.requestMenuRefresh("location settings checked");
                              }
                          }));
}

} // namespace parvex::wifi
