#include "ParvexPro/displays/TemporaryDim.h"

#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"

namespace parvex::displays {
namespace {

/// The key press must bring light, even to a display that had none before.
float valueToRestore(std::optional<float> previous) {
    constexpr float faintest = 0.01F;
    return previous > faintest ? *previous : restoreBrightness;
}

} // namespace

TemporaryDim::TemporaryDim(DisplayContext& context, platform::DisplayGamma& gamma, KeyCatcherWindows& windows,
                           const platform::KeyState& keys)
    : context_(context),
      gamma_(gamma),
      keyMonitor_(context, windows, keys, [this](std::string_view reason) { restoreTemporaryDim(reason); }) {}

void TemporaryDim::dimActiveDisplaysUntilKeyPress() {
    const DisplaySnapshot snapshot = context_.displays.builtInMirroringState();
    const auto active = snapshot.usableDisplays();
    if (active.empty()) {
        context_.state.show("No active displays found", localizedString("Cannot dim displays"));
        context_.log("temporary dim skipped cause=noActiveDisplays");
        return;
    }
    restoreTemporaryDim("new dim request");

    std::vector<Rect> dimmedBounds;
    std::vector<std::string> failedLabels;
    for (const DisplayId display : active) {
        if (auto dimmed = dimDisplay(display, snapshot)) {
            temporaryDimmedDisplays_.push_back(std::move(*dimmed));
            dimmedBounds.push_back(snapshot.info(display).bounds);
        } else {
            failedLabels.push_back(snapshot.displayDiagnosticLabel(display));
        }
    }
    if (temporaryDimmedDisplays_.empty()) {
        context_.state.show("Failed to dim active displays",
                            localizedFormat("%@; brightness and gamma unavailable", text::joined(failedLabels, ", ")));
        context_.log("temporary dim failed all requested={} failed=[{}]", active.size(),
                     text::joined(failedLabels, ","));
        return;
    }
    context_.state.isTemporaryDisplayDimmed.set(true);
    keyMonitor_.startTemporaryDimKeyMonitor(dimmedBounds);
    reportDimmed(active.size(), failedLabels);
}

SoftwareGammaRestore* TemporaryDim::tableToRestore(DisplayId display) {
    const auto dimmed = std::ranges::find(temporaryDimmedDisplays_, display, &TemporaryDimmedDisplay::display);
    return dimmed != temporaryDimmedDisplays_.end() ? std::get_if<SoftwareGammaRestore>(&dimmed->restoreMode) : nullptr;
}

void TemporaryDim::reportDimmed(std::size_t requestedCount, const std::vector<std::string>& failedLabels) {
    std::vector<std::string> labels;
    std::vector<std::string> methods;
    for (const TemporaryDimmedDisplay& dimmed : temporaryDimmedDisplays_) {
        labels.push_back(dimmed.label);
        methods.push_back(fmt::format("{}:{}", dimmed.label, dimmed.method()));
    }
    if (failedLabels.empty()) {
        context_.state.show("Active displays dimmed",
                            localizedFormat("%@; press any key to restore", text::joined(labels, ", ")));
    } else {
        context_.state.show("Some active displays dimmed",
                            localizedFormat("Dimmed %d/%d; press any key to restore", labels.size(), requestedCount));
    }
    context_.log("temporary dim summary requested={} dimmed={} methods=[{}] failed=[{}]", requestedCount, labels.size(),
                 text::joined(methods, ","), text::joined(failedLabels, ","));
}

std::optional<TemporaryDim::TemporaryDimmedDisplay> TemporaryDim::dimDisplay(DisplayId display,
                                                                             const DisplaySnapshot& snapshot) {
    const std::string label = snapshot.displayDiagnosticLabel(display);
    const BrightnessCanChangeResult can = context_.brightness.canChangeResult(display);
    const BrightnessReadResult first = context_.brightness.readBrightness(display);
    context_.log("temporary dim request display={} canChange={{{}}} read={{{}}} restoreValue={:.4f}", label,
                 can.logDescription(), first.logDescription(), valueToRestore(first.value));

    const bool isBuiltIn = snapshot.info(display).isBuiltIn;
    if (!isBuiltIn) {
        context_.log("temporary dim brightness skipped display={} cause=externalUsesGamma", label);
    } else if (!can.canChange) {
        context_.log("temporary dim brightness skipped display={} cause=canChangeFalse", label);
    } else if (darkenBacklight(display, label, first.value)) {
        return TemporaryDimmedDisplay{display, label, valueToRestore(first.value)};
    }
    auto table = captureAndDarkenGamma(display);
    // A backlight that would not go out may still have gone most of the way, and the key brings back only the table.
    const bool hasTriedBacklight = isBuiltIn && can.canChange;
    if (first.value && (hasTriedBacklight || !table)) {
        context_.brightness.writeBrightness(display, *first.value);
    }
    if (!table) {
        context_.log("temporary dim failed display={} cause=noEffectiveBackend", label);
        return std::nullopt;
    }
    context_.log("temporary dim success method=gamma display={} detail=hardwareBrightnessCanChangeFalseOrIneffective",
                 label);
    return TemporaryDimmedDisplay{display, label, std::move(*table)};
}

bool TemporaryDim::darkenBacklight(DisplayId display, std::string_view label, std::optional<float> previous) {
    const BrightnessWriteResult write = context_.brightness.writeBrightness(display, 0);
    const BrightnessReadResult verify = context_.brightness.readBrightness(display);
    if (!write.succeeded() || (verify.value && !isDark(verify))) {
        context_.log("temporary dim brightness ineffective display={} write={{{}}} verify={{{}}}", label,
                     write.logDescription(), verify.logDescription());
        return false;
    }
    context_.log("temporary dim success method=brightness display={} previous={} restoreValue={:.4f} write={{{}}} "
                 "verify={{{}}}",
                 label, logText(previous), valueToRestore(previous), write.logDescription(), verify.logDescription());
    return true;
}

std::optional<SoftwareGammaRestore> TemporaryDim::captureAndDarkenGamma(DisplayId display) {
    GammaCapture capture = captureGammaRestore(gamma_, display);
    if (!capture.table) {
        context_.log("temporary dim gamma capture failed displayID={} {}", display, capture.failure);
        return std::nullopt;
    }
    const std::vector<float> black(capture.table->sampleCount());
    if (const platform::DisplayStatus error = gamma_.write(display, {black, black, black})) {
        context_.log("temporary dim gamma write failed displayID={} error={} sampleCount={}", display, error,
                     black.size());
        return std::nullopt;
    }
    context_.log("temporary dim gamma write success displayID={} sampleCount={}", display, black.size());
    return std::move(capture.table);
}

void TemporaryDim::restoreTemporaryDim(std::string_view reason) {
    const auto dimmedDisplays = std::exchange(temporaryDimmedDisplays_, {});
    keyMonitor_.stopTemporaryDimKeyMonitor();
    context_.state.isTemporaryDisplayDimmed.set(false);
    if (dimmedDisplays.empty()) {
        return;
    }
    std::vector<std::string> failedLabels;
    for (const TemporaryDimmedDisplay& dimmed : dimmedDisplays) {
        if (std::holds_alternative<SoftwareGammaRestore>(dimmed.restoreMode)) {
            restoreGamma(dimmed, reason);
        } else if (!restoreBacklight(dimmed, reason)) {
            failedLabels.push_back(dimmed.label);
        }
    }
    if (failedLabels.empty()) {
        const std::size_t count = dimmedDisplays.size();
        context_.state.show("Active displays restored",
                            localizedFormat(count == 1 ? "%d display; reason: %@" : "%d displays; reason: %@", count,
                                            localizedString(reason)));
    } else {
        context_.state.show("Some displays not restored",
                            localizedFormat("Failed: %@", text::joined(failedLabels, ", ")));
    }
}

void TemporaryDim::restoreGamma(const TemporaryDimmedDisplay& dimmed, std::string_view reason) {
    const auto& table = std::get<SoftwareGammaRestore>(dimmed.restoreMode);
    if (const platform::DisplayStatus error = gamma_.write(dimmed.display, table)) {
        gamma_.resetAll();
        context_.log("temporary dim restore fallback method=gamma reason=\"{}\" display={} error={} sampleCount={}",
                     reason, dimmed.label, error, table.sampleCount());
    } else {
        context_.log("temporary dim restore success method=gamma reason=\"{}\" display={} sampleCount={}", reason,
                     dimmed.label, table.sampleCount());
    }
}

bool TemporaryDim::restoreBacklight(const TemporaryDimmedDisplay& dimmed, std::string_view reason) {
    // The end of a dim is not the end of a blackout.
    const bool staysDark =
        context_.state.isBlackedOut.get() && shouldBlackoutBuiltIn(context_.displays.builtInMirroringState());
    const float value = staysDark ? 0 : std::get<float>(dimmed.restoreMode);
    const BrightnessWriteResult write = context_.brightness.writeBrightness(dimmed.display, value);
    context_.log("temporary dim restore {} method=brightness reason=\"{}\" display={} restoreValue={:.4f} write={{{}}}",
                 write.succeeded() ? "success" : "failed", reason, dimmed.label, value, write.logDescription());
    return write.succeeded();
}

} // namespace parvex::displays
