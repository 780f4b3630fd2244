#include "ParvexPro/displays/BuiltInRestore.h"

#include "libs/shared-core/Localization.h"

namespace parvex::displays {
namespace {

/// A panel that has been at zero may not latch the final value unless it gets there by way of another.
constexpr float safetyRestoreBrightnessFloor = 0.3F;
constexpr Seconds safetyRestoreRelatchDelay = 80ms;

} // namespace

SafetyRestoreOutcome BuiltInRestore::safetyRestore(std::string_view reason, WhileMirrored whileMirrored) {
    if (!context_.brightness.isAvailable()) {
        context_.log("safety restore skipped reason=\"{}\" cause=brightnessUnavailable brightnessAPI={{{}}}", reason,
                     context_.brightness.availabilityDescription());
        return SafetyRestoreOutcome::notNeeded;
    }
    const DisplaySnapshot snapshot = context_.displays.builtInMirroringState();
    if (!snapshot.builtIn) {
        context_.log("safety restore skipped reason=\"{}\" cause=noBuiltInDisplay", reason);
        return SafetyRestoreOutcome::notNeeded;
    }
    const BrightnessReadResult before = context_.brightness.readBrightness(*snapshot.builtIn);
    if (!context_.state.isBlackedOut.get() && !isDark(before)) {
        return SafetyRestoreOutcome::notNeeded;
    }
    const bool mustStayDark = shouldBlackoutBuiltIn(snapshot);
    const bool allowWhileMirrored = whileMirrored == WhileMirrored::restore;
    if (mustStayDark && !allowWhileMirrored) {
        context_.log("safety restore skipped reason=\"{}\" cause=stillMirrored brightness={} snapshot={}", reason,
                     logText(before.value), snapshot.diagnosticDescription());
        return SafetyRestoreOutcome::notNeeded;
    }

    const std::string floor = raiseToFloor(*snapshot.builtIn, before);
    const Attempt attempt = light(*snapshot.builtIn, reason);
    context_.log("{} reason=\"{}\" allowWhileMirrored={} shouldBlackout={} before={} floor={{{}}} restore={{{}}} "
                 "after={{{}}}",
                 attempt.succeeded ? "safety restore success" : "safety restore failed", reason, allowWhileMirrored,
                 mustStayDark, before.logDescription(), floor, attempt.write.logDescription(),
                 attempt.after.logDescription());
    return attempt.succeeded ? SafetyRestoreOutcome::restored : SafetyRestoreOutcome::failed;
}

SafetyRestoreOutcome BuiltInRestore::restoreAfterMirroring(std::string_view reason) {
    const SafetyRestoreOutcome outcome = safetyRestore(reason);
    if (outcome != SafetyRestoreOutcome::failed) {
        context_.state.show("Not mirroring; blackout inactive",
                            localizedString("built-in display is not mirroring another display"));
    }
    return outcome;
}

void BuiltInRestore::restoreNow(std::string_view reason, When when) {
    const DisplaySnapshot snapshot = context_.displays.builtInMirroringState();
    if (!snapshot.builtIn) {
        context_.state.show("No built-in display found", localizedString("restore skipped"));
        context_.log("restoreNow skipped reason=\"{}\" cause=noBuiltInDisplay", reason);
        return;
    }
    if (when == When::needed && !context_.state.isBlackedOut.get()) {
        const BrightnessReadResult before = context_.brightness.readBrightness(*snapshot.builtIn);
        if (!isDark(before)) {
            return;
        }
        context_.log("restoreNow continuing reason=\"{}\" cause=nearZeroBrightness brightness={}", reason,
                     logText(before.value));
    }

    if (const Attempt attempt = light(*snapshot.builtIn, reason); attempt.succeeded) {
        context_.log("restoreNow success reason=\"{}\" restoreValue={:.4f} after={}", reason, restoreBrightness,
                     attempt.after.logDescription());
    } else {
        context_.log("restoreNow failed reason=\"{}\" cause=brightnessWriteRejectedOrDark display={} {} after={}",
                     reason, snapshot.displayDiagnosticLabel(snapshot.builtIn), attempt.write.logDescription(),
                     attempt.after.logDescription());
    }
}

std::string BuiltInRestore::raiseToFloor(DisplayId display, const BrightnessReadResult& before) {
    if (before.value >= safetyRestoreBrightnessFloor) {
        return "skipped";
    }
    const BrightnessWriteResult write = context_.brightness.writeBrightness(display, safetyRestoreBrightnessFloor);
    if (write.succeeded()) {
        context_.scheduler.pause(safetyRestoreRelatchDelay);
    }
    return write.logDescription();
}

BuiltInRestore::Attempt BuiltInRestore::light(DisplayId display, std::string_view reason) {
    Attempt attempt{.write = context_.brightness.writeBrightness(display, restoreBrightness),
                    .after = context_.brightness.readBrightness(display)};
    attempt.succeeded = attempt.write.succeeded() && !isDark(attempt.after);
    if (attempt.succeeded) {
        context_.state.isBlackedOut.set(false);
        context_.state.show("Built-in display restored",
                            localizedFormat("brightness %.2f; reason: %@", restoreBrightness, localizedString(reason)));
    } else {
        context_.state.show("Failed to restore built-in display",
                            localizedFormat("reason: %@", localizedString(reason)));
    }
    return attempt;
}

} // namespace parvex::displays
