#pragma once

#include "ParvexPro/displays/DisplayContext.h"
#include "ParvexPro/displays/HardwareDDCDisplayAdjustment.h"
#include "ParvexPro/displays/SoftwareContrastAdjustment.h"

namespace parvex::displays {

/// What the brightness and contrast sliders do to their one target display: the backlight of the built-in one, DDC/CI
/// on an external one, and gamma tables for whatever those cannot do.
class SoftwareAdjustments {
public:
    SoftwareAdjustments(DisplayContext& context, platform::DisplayGamma& gamma, platform::DdcBus& bus)
        : context_(context), softwareContrastAdjustment_(gamma), hardwareDDCAdjustment_(bus, context.scheduler) {}

    /// The display that is left gets its own tables back.
    void refreshSoftwareAdjustmentTarget(std::optional<DisplayId> preferred, std::string_view reason);
    /// Later reads the target's values into the sliders, which writes nothing back.
    void scheduleSoftwareAdjustmentSync(Seconds delay);
    void setSoftwareBrightness(double value);
    void setSoftwareContrast(double value);
    /// Undoes the gamma changes. What was set in hardware stays.
    void resetSoftwareAdjustments(std::string_view reason);

    [[nodiscard]] std::optional<DisplayId> softwareAdjustmentTargetDisplay() const { return targetDisplay_; }
    [[nodiscard]] const SoftwareContrastAdjustment& softwareContrastAdjustment() const {
        return softwareContrastAdjustment_;
    }
    [[nodiscard]] const HardwareDDCDisplayAdjustment& hardwareDDCAdjustment() const { return hardwareDDCAdjustment_; }
    [[nodiscard]] bool externalBrightnessGammaFallbackActive() const { return gammaFallbacks_.brightness; }
    [[nodiscard]] bool externalContrastGammaFallbackActive() const { return gammaFallbacks_.contrast; }
    /// `ddc={lastResult="none"}`.
    [[nodiscard]] std::string ddcDescription() const;
    /// `externalFallbacks={brightness=false contrast=false}`.
    [[nodiscard]] std::string fallbacksDescription() const;

private:
    /// The sliders that work through gamma because the external target refused them.
    struct GammaFallbacks {
        bool brightness = false;
        bool contrast = false;
    };

    /// The target at one moment.
    struct Target {
        DisplaySnapshot snapshot;
        std::optional<DisplayId> display;

        [[nodiscard]] bool isBuiltIn() const { return display && snapshot.info(*display).isBuiltIn; }
        [[nodiscard]] bool isExternal() const { return display && !isBuiltIn(); }
        [[nodiscard]] std::string label() const { return snapshot.displayDiagnosticLabel(display); }
    };

    [[nodiscard]] Target softwareAdjustmentTarget() const;
    [[nodiscard]] double gammaBrightnessFactor(const Target& target) const;
    [[nodiscard]] double effectiveContrastFactor(const Target& target) const;
    [[nodiscard]] bool isSoftwareGammaAdjustmentActive(const Target& target) const;

    void applyBuiltInBrightness(const Target& target);
    void applyExternal(DDCFeature feature, const Target& target, double value);
    void applySoftwareGamma(const Target& target, std::string_view reason);

    void syncSoftwareBrightnessFromDDC(const Target& target);
    void syncSoftwareContrastFromDDC(const Target& target);
    [[nodiscard]] std::optional<double> readPercent(DDCFeature feature, const Target& target);

    DisplayContext& context_;
    SoftwareContrastAdjustment softwareContrastAdjustment_;
    HardwareDDCDisplayAdjustment hardwareDDCAdjustment_;
    std::optional<DisplayId> targetDisplay_;
    GammaFallbacks gammaFallbacks_;
    bool isContrastReadBack_ = false;
    platform::Timer softwareAdjustmentSyncTask_;
};

} // namespace parvex::displays
