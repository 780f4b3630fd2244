#include "ParvexPro/wifi/WiFiRoamController.h"

#include "libs/foundation/Numbers.h"
#include "libs/shared-core/AppIdentity.h"

namespace parvex::wifi {

namespace {

using Authorization = platform::LocationAuthorization;
using Refresh = LocationPermission::Refresh;

/// A drag of the slider is logged once, this long after it has come to rest.
constexpr Seconds thresholdLogDelay = 0.75s;

} // namespace

WiFiRoamController::Services WiFiRoamController::Services::of(const platform::Machine& machine,
                                                              LocalDiagnosticLog& diagnosticLog) {
    return {machine.scheduler, machine.wifiRadio, machine.location, machine.defaults.standard(),
            machine.bundle,    machine.systemLog, diagnosticLog};
}

WiFiRoamController::WiFiRoamController(const Services& services)
    : stored_(services.defaults, appBundleIdentifier(services.bundle)),
      log_(services.diagnosticLog, appLogger(services.systemLog, services.bundle, "wifi-roam"),
           services.scheduler.clock(), stored_),
      context_{services.scheduler, log_, Published(stored_.loadRoamSettings())},
      radio_(services.radio, services.scheduler, log_.events()),
      permission_(context_, services.location, [this] { locationManagerDidChangeAuthorization(); }) {
    const auto announce = [this](const auto&... values) {
        (subscriptions_.push_back(values.subscribe([this](const auto&) { didChange_.emit(); })), ...);
    };
    announce(context_.status, context_.settings, context_.isScanning, context_.isReconnectInProgress,
             context_.lastEventDescription, permission_.locationServicesEnabled(),
             permission_.locationAuthorizationStatus());
}

void WiFiRoamController::start() {
    monitor_.markLaunch();
    if (settings().autoNudgeEnabled) {
        permission_.refreshLocationServicesEnabled(Refresh::forced);
    }
    if (permission_.isAuthorized()) {
        refresh("launch", Scan::none);
    } else {
        publisher_.applyPermissionNeededStatus("launch");
    }
    monitor_.updateAutoMonitor();
}

void WiFiRoamController::setAutoSwitchEnabled(bool isEnabled) {
    WiFiRoamSettings changed = settings();
    if (std::exchange(changed.autoNudgeEnabled, isEnabled) == isEnabled) {
        return;
    }
    stored_.saveAutoNudgeEnabled(isEnabled);
    changeSettings(changed, "auto switch setting changed");
    context_.lastEventDescription.set(isEnabled ? "Auto Wi-Fi switch enabled" : "Auto Wi-Fi switch disabled");
    log_.logEvent("{}", lastEventDescription());
    monitor_.updateAutoMonitor();
    checkNowIfActive("auto switch enabled");
}

void WiFiRoamController::setWeakSignalThresholdPercent(int percent) {
    percent = clamped(percent, minimumThresholdPercent, maximumThresholdPercent);
    const int rssi = weakRSSIThreshold(percent);
    WiFiRoamSettings changed = settings();
    if (std::exchange(changed.weakRSSIThreshold, rssi) == rssi) {
        return;
    }
    stored_.saveWeakRSSIThreshold(rssi);
    changeSettings(changed, "threshold changed");
    context_.lastEventDescription.set(fmt::format("Auto switch threshold set to {}%", percent));
    thresholdLogTask_ = context_.scheduler.after(thresholdLogDelay, [=, this] {
        log_.logEvent("auto switch threshold changed percent={} thresholdRSSI={}", percent, rssi);
    });
    checkNowIfActive("threshold changed");
}

void WiFiRoamController::changeSettings(const WiFiRoamSettings& settings, const std::string& reason) {
    context_.settings.set(settings);
    watch_.forget();
    drops_.resetPendingSignalDropScan(reason);
}

void WiFiRoamController::checkNowIfActive(const std::string& reason) {
    if (settings().autoNudgeEnabled && permission_.isAuthorized()) {
        monitor_.requestAutoCheck(reason);
    }
}

void WiFiRoamController::locationManagerDidChangeAuthorization() {
    const auto& status = permission_.locationAuthorizationStatus();
    const Authorization previous = status.get();
    permission_.refreshLocationServicesEnabled(Refresh::forced);
    const bool wasHandledBefore = std::exchange(didHandleInitialLocationAuthorizationCallback_, true);
    if (locationAuthorizationDidChange) {
        locationAuthorizationDidChange();
    }
    if (status.get() != Authorization::notDetermined) {
        permission_.stopPrompt();
    }
    monitor_.updateAutoMonitor();
    if (wasHandledBefore) {
        const bool wasJustGranted = previous != status.get() && status.get() == Authorization::authorizedAlways;
        refresh("location authorization changed", wasJustGranted ? Scan::afterCooldown : Scan::none);
    }
}

} // namespace parvex::wifi
