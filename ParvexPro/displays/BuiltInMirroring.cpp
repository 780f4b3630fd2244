#include "ParvexPro/displays/BuiltInMirroring.h"

#include "libs/foundation/Numbers.h"
#include "libs/shared-core/Localization.h"
#include "libs/system-integration/AdjustmentValues.h"

namespace parvex::displays {
namespace {

constexpr std::string_view preferenceKey = "desiredBuiltInMirroringEnabled";
constexpr std::string_view identifierKey = "mirroredExternalDisplayIdentifier";
constexpr Seconds menuMirrorTransitionSettleDelay = 750ms;

} // namespace

void BuiltInMirroring::adopt(const DisplaySnapshot& snapshot) {
    const auto target = snapshot.mirrorTarget();
    context_.state.isMirroringBuiltInToExternal.set(target.has_value());
    if (target) {
        saveMirroredDisplayIdentifier(*target, snapshot);
    }
}

void BuiltInMirroring::applyStoredMirroringPreference(std::string_view reason) {
    const auto desired = defaults_.storedBool(preferenceKey);
    const bool current = context_.state.isMirroringBuiltInToExternal.get();
    if (!desired) {
        context_.log("mirroring preference skipped reason=\"{}\" cause=noStoredPreference", reason);
    } else if (*desired == current) {
        context_.log("mirroring preference already satisfied reason=\"{}\" desired={}", reason, *desired);
    } else {
        context_.log("mirroring preference applying reason=\"{}\" desired={} current={}", reason, *desired, current);
        toggleBuiltInMirroring(*desired, Preference::leave);
    }
}

void BuiltInMirroring::toggleBuiltInMirroring(bool desired, Preference preference) {
    if (isInTransition()) {
        context_.log("mirror toggle ignored reason=transition-in-flight desired={}", desired);
        return;
    }
    const DisplaySnapshot snapshot = context_.displays.builtInMirroringState();
    if (!snapshot.builtIn) {
        context_.state.show("No built-in display found", localizedString("Cannot change mirroring"));
    } else if (desired) {
        enable(snapshot, preference);
    } else {
        disable(snapshot, preference);
    }
}

void BuiltInMirroring::enable(const DisplaySnapshot& snapshot, Preference preference) {
    const auto target = mirroringTargetDisplay(snapshot);
    if (!target) {
        context_.state.show("No external display found",
                            localizedString("Connect an external display before enabling mirroring"));
        return;
    }
    beginMenuMirrorTransition("mirroring enabled from menu", AfterSettling::applyBlackout);
    if (const auto error = context_.displays.mirrorBuiltInDisplay(*snapshot.builtIn, target->display)) {
        fail("enable", "Failed to enable mirroring", error);
        return;
    }
    saveMirroredDisplayIdentifier(target->display, snapshot);
    if (preference == Preference::save) {
        saveMirroringPreference(true);
    }
    context_.state.isMirroringBuiltInToExternal.set(true);
    context_.state.show("Mirroring enabled",
                        localizedFormat("built-in display mirrors %@", localizedString(target->description)));
    context_.log("configure mirroring success action=enable target={} selection={}",
                 snapshot.displayDiagnosticLabel(target->display), target->selection);
}

void BuiltInMirroring::disable(const DisplaySnapshot& snapshot, Preference preference) {
    retries_.cancelPendingBlackoutRetries();
    restore_.restoreNow("preparing to disable mirroring", BuiltInRestore::When::needed);
    beginMenuMirrorTransition("mirroring disabled from menu", AfterSettling::nothing);

    const auto source = snapshot.builtInMirrorsDisplay;
    const auto cursor = source ? cursorPositionFraction(snapshot.info(*source).bounds) : std::nullopt;
    if (const auto error = context_.displays.mirrorBuiltInDisplay(*snapshot.builtIn, std::nullopt)) {
        fail("disable", "Failed to disable mirroring", error);
        return;
    }
    if (cursor) {
        restoreCursorToExternalDisplay(*cursor, *source);
    }
    context_.state.isMirroringBuiltInToExternal.set(false);
    if (preference == Preference::save) {
        saveMirroringPreference(false);
    }
    context_.state.show("Mirroring disabled", localizedString("built-in display is no longer mirrored"));
    context_.log("configure mirroring success action=disable");
}

void BuiltInMirroring::fail(std::string_view action, std::string_view statusKey, platform::DisplayStatus error) {
    cancelMenuMirrorTransition(fmt::format("{} mirroring failed", action));
    context_.state.show(statusKey, localizedFormat("CoreGraphics error %d", error));
    context_.log("configure mirroring failed action={} error={}", action, error);
}

void BuiltInMirroring::waitForTransition(platform::Task task) {
    waitingTask_ = std::move(task);
    context_.state.show("Display layout changing", localizedString("Waiting for macOS to settle mirroring"));
}

void BuiltInMirroring::beginMenuMirrorTransition(const std::string& reason, AfterSettling afterSettling) {
    retries_.cancelPendingBlackoutRetries();
    waitForTransition(nullptr);
    context_.log("menu mirror transition begin reason=\"{}\" settleDelay={:.2f}s applyBlackoutAfterSettling={}", reason,
                 menuMirrorTransitionSettleDelay.count(), afterSettling == AfterSettling::applyBlackout);
    menuMirrorTransitionTask_ = context_.scheduler.after(
        menuMirrorTransitionSettleDelay, [this, reason, afterSettling] { settle(reason, afterSettling); });
}

void BuiltInMirroring::settle(const std::string& reason, AfterSettling afterSettling) {
    menuMirrorTransitionTask_.reset();
    context_.log("menu mirror transition settled reason=\"{}\"", reason);
    if (const auto task = std::exchange(waitingTask_, nullptr)) {
        task();
    }
    if (afterSettling == AfterSettling::applyBlackout) {
        retries_.applyWithStandardRetries(reason + " settled");
    }
}

void BuiltInMirroring::cancelMenuMirrorTransition(std::string_view reason) {
    menuMirrorTransitionTask_.reset();
    context_.log("menu mirror transition canceled reason=\"{}\"", reason);
}

std::optional<BuiltInMirroring::Target>
BuiltInMirroring::mirroringTargetDisplay(const DisplaySnapshot& snapshot) const {
    const std::string stored = defaults_.get<std::string>(identifierKey).value_or("");
    if (const auto display = snapshot.displayIDForIdentifier(stored)) {
        return Target{*display, "stored external display", "stored"};
    }
    const auto externals = snapshot.externalDisplays();
    if (externals.empty()) {
        return std::nullopt;
    }
    if (DisplayManager::normalizedDisplayIdentifier(stored)) {
        return Target{externals.front(), "first connected external display (stored display is unavailable)",
                      "first-connected-stored-unavailable"};
    }
    return Target{externals.front(), "first connected external display", "first-connected"};
}

void BuiltInMirroring::saveMirroredDisplayIdentifier(DisplayId display, const DisplaySnapshot& snapshot) {
    if (const auto identifier = snapshot.displayIdentifier(display)) {
        defaults_.set(identifierKey, *identifier);
    }
}

void BuiltInMirroring::saveMirroringPreference(bool desired) {
    defaults_.set(preferenceKey, desired);
    context_.log("mirroring preference saved desired={}", desired);
}

std::optional<Point> BuiltInMirroring::cursorPositionFraction(const Rect& bounds) const {
    const auto pointer = displays_.pointerLocation();
    if (!pointer || bounds.isEmpty()) {
        return std::nullopt;
    }
    return Point{clampedUnitValue((pointer->x - bounds.x) / bounds.width),
                 clampedUnitValue((pointer->y - bounds.y) / bounds.height)};
}

void BuiltInMirroring::restoreCursorToExternalDisplay(Point fraction, DisplayId display) {
    const auto info = displays_.info(display);
    if (!info || info->bounds.isEmpty()) {
        return;
    }
    const Rect& bounds = info->bounds;
    const Point target{clamped(bounds.x + fraction.x * bounds.width, bounds.x, bounds.maxX() - 1),
                       clamped(bounds.y + fraction.y * bounds.height, bounds.y, bounds.maxY() - 1)};
    displays_.movePointer(target);
    context_.log("cursor restored to external display={} target={},{}", display, static_cast<int>(target.x),
                 static_cast<int>(target.y));
}

} // namespace parvex::displays
