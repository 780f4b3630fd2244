#include "ParvexPro/displays/SoftwareAdjustments.h"

#include "libs/foundation/Numbers.h"
#include "libs/shared-core/Localization.h"
#include "libs/system-integration/AdjustmentValues.h"

namespace parvex::displays {
namespace {

constexpr double neutralContrast = 1.0;

/// Stores the value, and says whether it differs enough from the last one to be acted on.
bool move(Published<double>& slider, double value) {
    constexpr double smallestMove = 0.0001;
    const bool isNegligible = std::abs(slider.get() - value) <= smallestMove;
    slider.set(value);
    return !isNegligible;
}

std::optional<DisplayId> chooseDisplay(std::optional<DisplayId> preferred, const DisplaySnapshot& snapshot) {
    if (snapshot.contains(preferred)) {
        return preferred;
    }
    const auto usable = snapshot.usableDisplays();
    return usable.empty() ? std::nullopt : std::optional(usable.front());
}

} // namespace

void SoftwareAdjustments::refreshSoftwareAdjustmentTarget(std::optional<DisplayId> preferred, std::string_view reason) {
    constexpr std::string_view event = "software adjustment target changed";
    Target target{.snapshot = context_.displays.builtInMirroringState()};
    target.display = chooseDisplay(preferred, target.snapshot);
    if (target.display == targetDisplay_) {
        return;
    }
    softwareAdjustmentSyncTask_.reset();
    const auto summary = softwareContrastAdjustment_.restoreSoftwareGamma(event);
    const auto previous = std::exchange(targetDisplay_, target.display);
    gammaFallbacks_ = {};
    // A value that was only read is the old display's own setting, and no wish of the user's for the new one.
    if (std::exchange(isContrastReadBack_, false)) {
        context_.state.softwareContrast.set(neutralContrast);
    }
    context_.log("{} reason=\"{}\" previous={} current={} gammaRestore={{{}}}", event, reason,
                 target.snapshot.displayDiagnosticLabel(previous), target.label(), summary.value_or("none"));
    if (isSoftwareGammaAdjustmentActive(target)) {
        applySoftwareGamma(target, event);
    }
}

void SoftwareAdjustments::scheduleSoftwareAdjustmentSync(Seconds delay) {
    softwareAdjustmentSyncTask_ = context_.scheduler.after(delay, [this] {
        const Target target = softwareAdjustmentTarget();
        syncSoftwareBrightnessFromDDC(target);
        syncSoftwareContrastFromDDC(target);
    });
}

void SoftwareAdjustments::setSoftwareBrightness(double value) {
    if (!move(context_.state.softwareBrightness, value)) {
        return;
    }
    const Target target = softwareAdjustmentTarget();
    if (target.isExternal()) {
        applyExternal(DDCFeature::brightness, target, value);
    } else if (target.isBuiltIn()) {
        applyBuiltInBrightness(target);
    } else {
        context_.state.show("Brightness adjustment failed", localizedString("No active display was available"));
        context_.log("software brightness failed cause=noTarget");
    }
}

void SoftwareAdjustments::setSoftwareContrast(double value) {
    if (!move(context_.state.softwareContrast, value)) {
        return;
    }
    isContrastReadBack_ = false;
    if (const Target target = softwareAdjustmentTarget(); target.isExternal()) {
        applyExternal(DDCFeature::contrast, target, value);
    } else {
        applySoftwareGamma(target, "contrast slider");
    }
}

void SoftwareAdjustments::resetSoftwareAdjustments(std::string_view reason) {
    softwareAdjustmentSyncTask_.reset();
    const auto summary = softwareContrastAdjustment_.restoreSoftwareGamma(reason);
    gammaFallbacks_ = {};
    context_.state.softwareContrast.set(neutralContrast);
    context_.log("software adjustments reset reason=\"{}\" gammaRestore={{{}}} {} "
                 "builtInBrightness=kept-current-display-setting",
                 reason, summary.value_or("none"), ddcDescription());
}

std::string SoftwareAdjustments::ddcDescription() const {
    return fmt::format("ddc={{lastResult=\"{}\"}}", hardwareDDCAdjustment_.lastResult());
}

std::string SoftwareAdjustments::fallbacksDescription() const {
    return fmt::format("externalFallbacks={{brightness={} contrast={}}}", gammaFallbacks_.brightness,
                       gammaFallbacks_.contrast);
}

SoftwareAdjustments::Target SoftwareAdjustments::softwareAdjustmentTarget() const {
    Target target{.snapshot = context_.displays.builtInMirroringState()};
    target.display = chooseDisplay(targetDisplay_, target.snapshot);
    return target;
}

double SoftwareAdjustments::gammaBrightnessFactor(const Target& target) const {
    return target.isExternal() && gammaFallbacks_.brightness ? clampedUnitValue(context_.state.softwareBrightness.get())
                                                             : 1.0;
}

double SoftwareAdjustments::effectiveContrastFactor(const Target& target) const {
    return target.isBuiltIn() || (target.isExternal() && gammaFallbacks_.contrast)
               ? std::min(context_.state.softwareContrast.get(), maximumGammaValue)
               : neutralContrast;
}

bool SoftwareAdjustments::isSoftwareGammaAdjustmentActive(const Target& target) const {
    return !SoftwareContrastAdjustment::isNeutral(gammaBrightnessFactor(target), effectiveContrastFactor(target));
}

void SoftwareAdjustments::applyBuiltInBrightness(const Target& target) {
    const double value = context_.state.softwareBrightness.get();
    const float level = std::isnan(value) ? 1.0F : static_cast<float>(clampedUnitValue(value));
    const BrightnessWriteResult write = context_.brightness.writeBrightness(*target.display, level);
    if (write.succeeded()) {
        context_.state.show("Brightness adjusted", localizedFormat("%@: %d%%", target.label(), unitPercent(value)));
    } else {
        context_.state.show("Brightness adjustment failed",
                            localizedFormat("%@: private brightness API unavailable", target.label()));
    }
    context_.log("software brightness reason=\"brightness slider\" target={} value={:.2f} write={{{}}}", target.label(),
                 value, write.logDescription());
}

void SoftwareAdjustments::applyExternal(DDCFeature feature, const Target& target, double value) {
    const bool isBrightness = feature == DDCFeature::brightness;
    const int percent = isBrightness ? unitPercent(value) : gammaPercent(value);
    const bool succeeded = hardwareDDCAdjustment_.writeVCPFeature(feature, *target.display, target.snapshot, percent);
    (isBrightness ? gammaFallbacks_.brightness : gammaFallbacks_.contrast) = !succeeded;

    // After a success this takes the slider's factor back out of the tables.
    applySoftwareGamma(target, fmt::format("{} slider DDC {}", rawValue(feature), succeeded ? "cleanup" : "fallback"));
    if (succeeded) {
        context_.state.show(isBrightness ? "Brightness adjusted" : "Contrast adjusted",
                            localizedFormat("%@: %d%%", target.label(), percent));
    }
    context_.log("software {0} reason=\"{0} slider\" target={1} value={2:.2f} {3}={{{4}}}", rawValue(feature),
                 target.label(), value, succeeded ? "method=ddc write" : "method=gammaFallback ddcWrite",
                 hardwareDDCAdjustment_.lastResult());
}

void SoftwareAdjustments::applySoftwareGamma(const Target& target, std::string_view reason) {
    const double brightness = gammaBrightnessFactor(target);
    const double contrast = effectiveContrastFactor(target);
    const auto result = softwareContrastAdjustment_.applyAdjustment(brightness, contrast, target.display);
    DisplayState& state = context_.state;
    if (!result.succeeded) {
        state.show("Display adjustment failed", localizedString(result.message));
    } else {
        // Also once back at the display's own tables: a line that still gave the last values would tell of a change
        // that is no longer there.
        state.show("Display adjusted", localizedFormat("%@: brightness %d%%, contrast %d%%", target.label(),
                                                       unitPercent(state.softwareBrightness.get()),
                                                       gammaPercent(state.softwareContrast.get())));
    }
    context_.log("software gamma adjustment reason=\"{}\" target={} display={} brightness={:.2f} contrast={:.2f} "
                 "result=\"{}\" state={{{}}} {} {}",
                 reason, target.snapshot.displayDiagnosticLabel(targetDisplay_), target.label(), brightness, contrast,
                 result.message, softwareContrastAdjustment_.displayAdjustmentDiagnostics(), ddcDescription(),
                 fallbacksDescription());
}

void SoftwareAdjustments::syncSoftwareBrightnessFromDDC(const Target& target) {
    if (target.isBuiltIn()) {
        const BrightnessReadResult read = context_.brightness.readBrightness(*target.display);
        if (read.succeeded()) {
            context_.state.softwareBrightness.set(*read.value);
        }
        context_.log("software brightness {} target={} read={{{}}}", read.succeeded() ? "synced" : "sync skipped",
                     target.label(), read.logDescription());
    } else if (const auto percent = readPercent(DDCFeature::brightness, target)) {
        context_.state.softwareBrightness.set(clampedUnitValue(*percent / 100));
        context_.log("software brightness synced target={} source=ddc percent={} read={{{}}}", target.label(),
                     rounded(*percent), hardwareDDCAdjustment_.lastResult());
    }
}

void SoftwareAdjustments::syncSoftwareContrastFromDDC(const Target& target) {
    if (const auto percent = readPercent(DDCFeature::contrast, target)) {
        const double contrast = gammaValueFromPercent(*percent);
        context_.state.softwareContrast.set(contrast);
        isContrastReadBack_ = true;
        context_.log("software contrast synced target={} source=ddc percent={} value={:.2f} read={{{}}}",
                     target.label(), rounded(*percent), contrast, hardwareDDCAdjustment_.lastResult());
    }
}

std::optional<double> SoftwareAdjustments::readPercent(DDCFeature feature, const Target& target) {
    if (!target.isExternal()) {
        return std::nullopt;
    }
    const auto value = hardwareDDCAdjustment_.readVCPFeature(feature, *target.display, target.snapshot);
    if (!value || value->maximum == 0) {
        context_.log("software {} sync skipped target={} reason=external-ddc-read-failed read={{{}}}",
                     rawValue(feature), target.label(), hardwareDDCAdjustment_.lastResult());
        return std::nullopt;
    }
    return static_cast<double>(value->current) / value->maximum * 100;
}

} // namespace parvex::displays
