#include "libs/display-features/HiDPIPreset.h"

#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"

#include <algorithm>

namespace parvex::displays {

namespace {

using enum HiDPIPresetStatus;
using enum RecommendationLevel;

/// A backing this large earns a warning, and a larger one a status of its own.
constexpr DisplayResolutionSize framebufferLimit{6400, 3600};

struct CuratedSize {
    DisplayResolutionSize logicalSize;
    RecommendationLevel level;
};

constexpr DisplayResolutionSize curatedNativeSize{3840, 2160};
constexpr auto curatedSizes = std::to_array<CuratedSize>({
    {{2560, 1440}, recommended},
    {{2880, 1620}, recommended},
    {{3008, 1692}, recommended},
    {{3072, 1728}, recommended},
    {{3200, 1800}, recommended},
    {{3360, 1890}, advanced},
    {{2880, 1800}, advanced},
});

} // namespace

std::string_view title(RecommendationLevel level) {
    return level == recommended ? "Recommended" : "Advanced";
}

std::string title(HiDPIPresetStatus status) {
    switch (status) {
    case alreadyAvailable: return localizedString("Already Available");
    case installable: return localizedString("Installable");
    case installedRebootRequired: return localizedString("Installed, Reboot Required");
    case availableAfterReboot: return localizedString("Available After Reboot");
    case rejectedNotAvailable: return localizedString("Rejected by macOS after reboot");
    case unsupportedAspectRatio: return localizedString("Unsupported Aspect Ratio");
    case mayExceedFramebufferLimit: break;
    }
    return localizedString("May Exceed Framebuffer Limit");
}

namespace HiDPIPresetCatalog {

HiDPIPreset makePreset(DisplayResolutionSize logicalSize, DisplayAspectRatio nativeRatio, RecommendationLevel level) {
    const DisplayAspectRatio ratio(logicalSize);
    const DisplayResolutionSize backing = logicalSize.doubled();
    std::vector<std::string> warnings;
    if (ratio != nativeRatio) {
        warnings.push_back(localizedFormat(
            "%@ is %@, not %@. On this display it may show left/right black bars, crop, or require stretching. For a "
            "full-screen 16:9 mode with height 1800, use 3200x1800 instead.",
            logicalSize.text(), ratio.text(), nativeRatio.text()));
    }
    if (backing.width >= framebufferLimit.width || backing.height >= framebufferLimit.height) {
        warnings.push_back(localizedFormat(
            "The %@ backing mode may be rejected by macOS, the GPU, or the display path.", backing.text()));
    }
    return {.logicalWidth = logicalSize.width,
            .logicalHeight = logicalSize.height,
            .aspectRatio = ratio,
            .recommendationLevel = ratio == nativeRatio ? level : advanced,
            .warning = warnings.empty() ? std::nullopt : std::optional(text::joined(warnings, " "))};
}

std::vector<HiDPIPreset> presetsForNativeSize(DisplayResolutionSize nativeSize) {
    std::vector<HiDPIPreset> presets;
    if (nativeSize == curatedNativeSize) {
        for (const auto& [logicalSize, level] : curatedSizes) {
            presets.push_back(makePreset(logicalSize, DisplayAspectRatio(nativeSize), level));
        }
    }
    return presets;
}

HiDPIPreset customPreset(DisplayResolutionSize logicalSize, DisplayResolutionSize nativeSize) {
    return makePreset(logicalSize, DisplayAspectRatio(nativeSize), advanced);
}

HiDPIPresetStatus presetStatus(const HiDPIPreset& preset, std::span<const DisplayModeDescriptor> modes,
                               std::span<const DisplayResolutionSize> installedBackingSizes) {
    const bool isInstalled = std::ranges::count(installedBackingSizes, preset.backingSize()) != 0;
    const bool isOffered = std::ranges::any_of(modes, [&](const DisplayModeDescriptor& mode) {
        return mode.logicalSize == preset.logicalSize() && mode.pixelSize.width >= preset.backingWidth &&
               mode.pixelSize.height >= preset.backingHeight;
    });
    if (isOffered) {
        return isInstalled ? availableAfterReboot : alreadyAvailable;
    }
    if (isInstalled) {
        return installedRebootRequired;
    }
    if (!modes.empty() && preset.aspectRatio != DisplayAspectRatio(modes.front().nativeSize) && preset.warning) {
        return unsupportedAspectRatio;
    }
    const bool isTooLarge =
        preset.backingWidth > framebufferLimit.width || preset.backingHeight > framebufferLimit.height;
    return isTooLarge ? mayExceedFramebufferLimit : installable;
}

} // namespace HiDPIPresetCatalog

} // namespace parvex::displays
