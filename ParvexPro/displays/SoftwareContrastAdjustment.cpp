#include "ParvexPro/displays/SoftwareContrastAdjustment.h"

#include "libs/foundation/Text.h"
#include "libs/system-integration/AdjustmentValues.h"

#include <cmath>

#include <fmt/format.h>

namespace parvex::displays {

bool SoftwareContrastAdjustment::isNeutral(double brightness, double contrast) {
    constexpr double tolerance = 0.005;
    return std::abs(brightness - 1) <= tolerance && std::abs(contrast - 1) <= tolerance;
}

SoftwareContrastAdjustment::Result
SoftwareContrastAdjustment::applyAdjustment(double brightness, double contrast,
                                            std::optional<platform::DisplayId> display) {
    brightness = clampedUnitValue(brightness);
    contrast = clampedGammaValue(contrast);
    if (isNeutral(brightness, contrast)) {
        restoreSoftwareGamma("software display adjustment returned to default");
        return {true, "Display adjustment restored."};
    }
    const std::string factors = fmt::format("brightness={:.2f} contrast={:.2f}", brightness, contrast);
    if (!display) {
        lastResult_ = "failed reason=no-display " + factors;
        return {false, "No active display was available for contrast adjustment."};
    }
    if (!applyGammaTables(*display, brightness, contrast)) {
        lastResult_ = fmt::format("failed display={} {}", *display, factors);
        return {false, "Display adjustment failed."};
    }
    lastResult_ = fmt::format("{} display={}", factors, *display);
    return {true, "Display adjusted."};
}

bool SoftwareContrastAdjustment::applyGammaTables(platform::DisplayId display, double brightness, double contrast) {
    if (!restores_.contains(display)) {
        GammaCapture capture = captureGammaRestore(gamma_, display);
        if (!capture.table) {
            return false;
        }
        restores_[display] = std::move(*capture.table);
    }
    platform::GammaTable table = restores_[display];
    for (std::vector<float>* curve : {&table.red, &table.green, &table.blue}) {
        for (float& entry : *curve) {
            entry = static_cast<float>(adjustedTransferValue(entry, brightness, contrast));
        }
    }
    return gamma_.write(display, table) == platform::displayStatus::success;
}

std::optional<std::string> SoftwareContrastAdjustment::restoreSoftwareGamma(std::string_view reason) {
    if (restores_.empty()) {
        lastResult_ = fmt::format("restore skipped reason=\"{}\" cause=inactive", reason);
        return std::nullopt;
    }
    std::vector<std::string> failures;
    std::vector<platform::DisplayId> failedDisplays;
    for (const auto& [display, table] : restores_) {
        if (const platform::DisplayStatus error = gamma_.write(display, table)) {
            failures.push_back(fmt::format("{}:{}", display, error));
            failedDisplays.push_back(display);
        }
    }
    if (!failures.empty()) {
        gamma_.resetAll();
    }
    lastResult_ =
        fmt::format("restore reason=\"{}\" restored={} failed=[{}] colorsyncFallback=[{}]", reason,
                    restores_.size() - failures.size(), fmt::join(failures, ","), fmt::join(failedDisplays, ","));
    restores_.clear();
    return lastResult_;
}

std::string SoftwareContrastAdjustment::displayAdjustmentDiagnostics() const {
    std::vector<std::string> displays;
    for (const auto& [display, table] : restores_) {
        displays.push_back(std::to_string(display));
    }
    return fmt::format("active={} displays=[{}] lastResult=\"{}\"", !displays.empty(),
                       displays.empty() ? "none" : text::joined(displays, ", "), lastResult_);
}

} // namespace parvex::displays
