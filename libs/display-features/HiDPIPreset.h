#pragma once

#include "libs/display-features/DisplayModeDescriptor.h"

#include <span>

namespace parvex::displays {

enum class RecommendationLevel { recommended, advanced };

constexpr auto rawValues(RecommendationLevel /*level*/) {
    using enum RecommendationLevel;
    return std::to_array<RawValue<RecommendationLevel>>({{recommended, "recommended"}, {advanced, "advanced"}});
}

/// Always English.
[[nodiscard]] std::string_view title(RecommendationLevel level);

enum class HiDPIPresetStatus {
    alreadyAvailable,
    installable,
    installedRebootRequired,
    availableAfterReboot,
    rejectedNotAvailable,
    unsupportedAspectRatio,
    mayExceedFramebufferLimit,
};

constexpr auto rawValues(HiDPIPresetStatus /*status*/) {
    using enum HiDPIPresetStatus;
    return std::to_array<RawValue<HiDPIPresetStatus>>({
        {alreadyAvailable, "alreadyAvailable"},
        {installable, "installable"},
        {installedRebootRequired, "installedRebootRequired"},
        {availableAfterReboot, "availableAfterReboot"},
        {rejectedNotAvailable, "rejectedNotAvailable"},
        {unsupportedAspectRatio, "unsupportedAspectRatio"},
        {mayExceedFramebufferLimit, "mayExceedFramebufferLimit"},
    });
}

[[nodiscard]] std::string title(HiDPIPresetStatus status);

/// A logical size that can be added to a display as a HiDPI mode.
struct HiDPIPreset {
    std::int64_t logicalWidth = 0;
    std::int64_t logicalHeight = 0;
    std::int64_t backingWidth = logicalSize().doubled().width;
    std::int64_t backingHeight = logicalSize().doubled().height;
    DisplayAspectRatio aspectRatio;
    RecommendationLevel recommendationLevel = RecommendationLevel::advanced;
    std::optional<std::string> warning;

    [[nodiscard]] DisplayResolutionSize logicalSize() const { return {logicalWidth, logicalHeight}; }
    [[nodiscard]] DisplayResolutionSize backingSize() const { return {backingWidth, backingHeight}; }
    [[nodiscard]] std::string id() const { return logicalSize().text() + "-" + backingSize().text(); }
    [[nodiscard]] std::string title() const { return logicalSize().text() + " HiDPI"; }

    bool operator==(const HiDPIPreset&) const = default;

    static void members(auto& member) {
        member("logicalWidth", &HiDPIPreset::logicalWidth);
        member("logicalHeight", &HiDPIPreset::logicalHeight);
        member("backingWidth", &HiDPIPreset::backingWidth);
        member("backingHeight", &HiDPIPreset::backingHeight);
        member("aspectRatio", &HiDPIPreset::aspectRatio);
        member("recommendationLevel", &HiDPIPreset::recommendationLevel);
        member("warning", &HiDPIPreset::warning);
    }
};

namespace HiDPIPresetCatalog {

/// A preset of another shape than the display is `advanced`, whatever level is asked for.
[[nodiscard]] HiDPIPreset makePreset(DisplayResolutionSize logicalSize, DisplayAspectRatio nativeRatio,
                                     RecommendationLevel level);
/// Empty for any display but a 4K one.
[[nodiscard]] std::vector<HiDPIPreset> presetsForNativeSize(DisplayResolutionSize nativeSize);
[[nodiscard]] HiDPIPreset customPreset(DisplayResolutionSize logicalSize, DisplayResolutionSize nativeSize);
/// Never `rejectedNotAvailable`: only a caller who knows of a restart since the installation can tell that.
[[nodiscard]] HiDPIPresetStatus presetStatus(const HiDPIPreset& preset, std::span<const DisplayModeDescriptor> modes,
                                             std::span<const DisplayResolutionSize> installedBackingSizes);

} // namespace HiDPIPresetCatalog

} // namespace parvex::displays
