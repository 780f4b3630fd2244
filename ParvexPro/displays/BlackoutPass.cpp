#include "ParvexPro/displays/BlackoutPass.h"

#include "libs/shared-core/Localization.h"

namespace parvex::displays {

ApplyResult BlackoutPass::applyNow(std::string_view reason, IfNotMirrored ifNotMirrored) {
    const ApplyResult result = decide(reason, ifNotMirrored);
    wake_.recordWakeResult(result);
    return result;
}

ApplyResult BlackoutPass::decide(std::string_view reason, IfNotMirrored ifNotMirrored) {
    if (!context_.state.enabled.get()) {
        context_.state.show("Disabled", localizedString(reason));
        context_.log("applyNow skipped {} reason=\"{}\" cause=disabled", wake_.wakeLogTag(), reason);
        return ApplyResult::skipped;
    }
    if (!context_.brightness.isAvailable()) {
        context_.state.show("DisplayServices brightness API unavailable",
                            localizedString("This Mac may not support the private brightness path."));
        context_.log("applyNow failed {} reason=\"{}\" brightnessAPI={{{}}}", wake_.wakeLogTag(), reason,
                     context_.brightness.availabilityDescription());
        return ApplyResult::failed;
    }
    const DisplaySnapshot snapshot = context_.displays.builtInMirroringState();
    wake_.noteWakeSnapshotBuiltIn(snapshot);
    if (!snapshot.builtIn) {
        // An output that is switched off is still connected, and to be mirrored can be lit again, but a user counts
        // the displays that show a picture.
        const auto showing = std::ranges::count_if(snapshot.onlineDisplays,
                                                   [&](DisplayId display) { return snapshot.info(display).isActive; });
        context_.state.show("No built-in display found", localizedFormat("online displays: %d", showing));
        return ApplyResult::skipped;
    }
    wake_.noteWakeBuiltInSeen(snapshot, reason);
    wake_.applyWakeBrightnessFloor(snapshot, reason);
    wake_.noteWakeSnapshotMirroring(snapshot);
    if (shouldBlackoutBuiltIn(snapshot)) {
        return darken(snapshot, reason);
    }

    if (ifNotMirrored == IfNotMirrored::restore) {
        restore_.restoreAfterMirroring("not mirroring");
    } else {
        context_.state.show(
            "Waiting for mirrored display",
            localizedFormat("built-in display is not mirroring yet; reason: %@", localizedString(reason)));
    }
    return ApplyResult::waitingForMirroring;
}

ApplyResult BlackoutPass::darken(const DisplaySnapshot& snapshot, std::string_view reason) {
    const std::string label = snapshot.displayDiagnosticLabel(snapshot.builtIn);
    wake_.noteWakeMirroringSeen(snapshot, reason);
    if (const auto can = context_.brightness.canChangeResult(*snapshot.builtIn); !can.canChange) {
        context_.log("brightness canChange=false; continuing with write attempt {} reason=\"{}\" display={} {}",
                     wake_.wakeLogTag(), reason, label, can.logDescription());
    }
    wake_.kickIfDue(snapshot);

    const BrightnessWriteResult zero = context_.brightness.writeBrightness(*snapshot.builtIn, 0);
    wake_.noteBlackoutWrite(zero, snapshot, reason);
    if (!zero.succeeded()) {
        context_.log("brightness write blackout failed {} reason=\"{}\" display={} {}", wake_.wakeLogTag(), reason,
                     label, zero.logDescription());
        context_.state.show("Failed to set built-in brightness",
                            localizedFormat("reason: %@", localizedString(reason)));
        context_.log("applyNow failed {} reason=\"{}\" cause=brightnessWriteFailed", wake_.wakeLogTag(), reason);
        return ApplyResult::failed;
    }
    context_.state.isBlackedOut.set(true);
    context_.state.show("Blackout active", localizedString("built-in display is mirrored"));
    return ApplyResult::blackedOut;
}

} // namespace parvex::displays
