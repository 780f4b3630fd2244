#include "ParvexPro/displays/BlackoutController.h"

#include "libs/shared-core/AppIdentity.h"
#include "libs/shared-core/Localization.h"
#include "libs/system-integration/AdjustmentValues.h"

namespace parvex::displays {
namespace {

constexpr std::string_view enabledKey = "enabled";

} // namespace

BlackoutController::Services BlackoutController::Services::of(const platform::Machine& machine,
                                                              KeyCatcherWindows& keyCatcherWindows,
                                                              LocalDiagnosticLog& diagnosticLog) {
    return {
        .scheduler = machine.scheduler,
        .defaults = machine.defaults.standard(),
        .displays = machine.displays,
        .backlight = machine.displayBacklight,
        .gamma = machine.displayGamma,
        .ddcBus = machine.ddcBus,
        .systemEvents = machine.systemEvents,
        .power = machine.power,
        .keyState = machine.keyState,
        .workspace = machine.workspace,
        .loginItem = machine.loginItem,
        .keyCatcherWindows = keyCatcherWindows,
        .log = {diagnosticLog, diagnosticsLogger(machine.systemLog, machine.bundle)},
    };
}

BlackoutController::BlackoutController(const Services& services) : services_(services) {
    context_.state.enabled.set(services_.defaults.storedBool(enabledKey).value_or(true));
    setStatus(localizedString("Starting…"));
}

void BlackoutController::start() {
    const std::string reason = "app launch";
    const DisplaySnapshot snapshot = builtInMirroringState();
    mirroring_.adopt(snapshot);
    mirroring_.applyStoredMirroringPreference(reason);
    context_.log("controller init enabled={} launchMirroring={{{}}} brightnessAPI={{{}}} {}", enabled(),
                 snapshot.mirroringState().description(), brightness_.availabilityDescription(),
                 adjustments_.ddcDescription());
    triggers_.emplace(context_, BlackoutTriggers::Sources{services_.systemEvents, services_.power, services_.displays},
                      BlackoutTriggers::Blackout{wake_, pass_, retries_, restore_, mirroring_});
    systemActions_.readLoginItemStatus();
    retries_.applyWithStandardRetries(reason);
}

void BlackoutController::stop(std::string_view reason) {
    // Nothing may be left that could darken the display again before the process ends.
    triggers_.reset();
    retries_.cancelPendingBlackoutRetries();
    if (mirroring_.isInTransition()) {
        mirroring_.cancelMenuMirrorTransition(reason);
    }
    dim_.restoreTemporaryDim(reason);
    adjustments_.resetSoftwareAdjustments(reason);
    restore_.restoreNow(reason, BuiltInRestore::When::always);
}

std::string BlackoutController::softwareBrightnessPercent() const {
    return fmt::format("{}%", unitPercent(softwareBrightness()));
}

std::string BlackoutController::softwareContrastPercent() const {
    return fmt::format("{}%", gammaPercent(softwareContrast()));
}

std::vector<Subscription> BlackoutController::subscribe(const std::function<void()>& handler) const {
    std::vector<Subscription> subscriptions;
    const auto watch = [&](const auto&... values) {
        (subscriptions.push_back(values.subscribe([handler](const auto& /*value*/) { handler(); })), ...);
    };
    const DisplayState& state = context_.state;
    watch(state.enabled, state.startAtLogin, state.status, state.detailStatus, state.isBlackedOut,
          state.isMirroringBuiltInToExternal, state.isTemporaryDisplayDimmed, state.softwareBrightness,
          state.softwareContrast);
    return subscriptions;
}

void BlackoutController::setEnabled(bool isEnabled) {
    context_.log("enabled changed old={} new={}", enabled(), isEnabled);
    context_.state.enabled.set(isEnabled);
    services_.defaults.set(enabledKey, isEnabled);
    if (isEnabled) {
        retries_.applyWithStandardRetries("enabled");
        return;
    }
    retries_.cancelPendingBlackoutRetries();
    restore_.restoreNow("disabled", BuiltInRestore::When::needed);
    setStatus(localizedString("Disabled"));
}

void BlackoutController::toggleBuiltInMirroring() {
    mirroring_.toggleBuiltInMirroring(!isMirroringBuiltInToExternal(), BuiltInMirroring::Preference::save);
}

void BlackoutController::sleepNow() {
    dim_.restoreTemporaryDim("sleep");
    systemActions_.requestSleep();
}

void BlackoutController::logManualDiagnostics(std::string_view reason) {
    const DisplaySnapshot snapshot = builtInMirroringState();
    const ZeroRefreshKick kick = wake_.kick();
    context_.log("manual diagnostics {} reason=\"{}\" enabled={} isBlackedOut={} retryGeneration={} "
                 "activeWakeRetryGeneration={} wakeStabilizationActive={} zeroRefreshKickUsed={} "
                 "zeroRefreshKickAttempts={}/{} zeroRefreshKickRearmRequired={} zeroRefreshKickRearms={} {} "
                 "brightnessAPI={{{}}} softwareAdjustmentTarget={} softwareBrightness={:.2f} softwareContrast={:.2f} "
                 "gammaAdjustment={{{}}} {} {}",
                 wake_.wakeLogTag(), reason, enabled(), isBlackedOut(), retries_.retryGeneration(),
                 logText(wake_.activeWakeRetryGeneration()), wake_.wakeStabilizationActive(), kick.wasUsed(),
                 kick.attempts(), ZeroRefreshKick::maxZeroRefreshKickAttemptsPerWake, kick.isRearmRequired(),
                 kick.rearmCount(), screenLockDescription(services_.power), brightness_.availabilityDescription(),
                 snapshot.displayDiagnosticLabel(adjustments_.softwareAdjustmentTargetDisplay()), softwareBrightness(),
                 softwareContrast(), adjustments_.softwareContrastAdjustment().displayAdjustmentDiagnostics(),
                 adjustments_.ddcDescription(), adjustments_.fallbacksDescription());
    context_.log("manual diagnostics snapshot {}", snapshot.diagnosticDescription());
    if (!snapshot.builtIn) {
        context_.log("manual diagnostics skippedBrightnessRead cause=noBuiltInDisplay");
        return;
    }
    const std::string label = snapshot.displayDiagnosticLabel(snapshot.builtIn);
    context_.log("manual diagnostics canChange display={} {}", label,
                 brightness_.canChangeResult(*snapshot.builtIn).logDescription());
    context_.log("manual diagnostics brightness display={} {}", label,
                 brightness_.readBrightness(*snapshot.builtIn).logDescription());
    context_.state.show("Diagnostics logged", localizedString("Open Terminal log stream to view details"));
}

} // namespace parvex::displays
