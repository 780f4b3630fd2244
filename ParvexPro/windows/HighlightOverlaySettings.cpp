#include "ParvexPro/windows/HighlightOverlaySettings.h"

#include "libs/foundation/Numbers.h"

namespace parvex::windows {
namespace {

constexpr std::string_view enabledKey = "ActiveWindowHighlightEnabled";
constexpr std::string_view redKey = "ActiveWindowHighlightColorRed";
constexpr std::string_view greenKey = "ActiveWindowHighlightColorGreen";
constexpr std::string_view blueKey = "ActiveWindowHighlightColorBlue";
constexpr std::string_view borderWidthKey = "ActiveWindowHighlightBorderWidth";
constexpr std::string_view opacityKey = "ActiveWindowHighlightOpacity";
constexpr std::string_view glowEnabledKey = "ActiveWindowHighlightGlowEnabled";
constexpr std::string_view glowRadiusKey = "ActiveWindowHighlightGlowRadius";

constexpr double windowCornerRadius = 10;
constexpr double glowAlpha = 0.55;

double within(double value, HighlightOverlaySettings::Limits limits) {
    return clamped(value, limits.minimum, limits.maximum);
}

} // namespace

HighlightOverlaySettings HighlightOverlaySettings::load(const platform::Defaults& defaults) {
    HighlightOverlaySettings settings;
    settings.isEnabled = defaults.storedBool(enabledKey).value_or(settings.isEnabled);
    const auto red = defaults.number(redKey);
    const auto green = defaults.number(greenKey);
    const auto blue = defaults.number(blueKey);
    if (red && green && blue) {
        settings.borderColor = {*red, *green, *blue};
    }
    settings.borderWidth = defaults.number(borderWidthKey).value_or(settings.borderWidth);
    settings.opacity = defaults.number(opacityKey).value_or(settings.opacity);
    settings.glowEnabled = defaults.storedBool(glowEnabledKey).value_or(settings.glowEnabled);
    settings.glowRadius = defaults.number(glowRadiusKey).value_or(settings.glowRadius);
    return settings.limited();
}

void HighlightOverlaySettings::save(platform::Defaults& defaults) const {
    const HighlightOverlaySettings settings = limited();
    defaults.set(enabledKey, settings.isEnabled);
    defaults.set(borderWidthKey, settings.borderWidth);
    defaults.set(opacityKey, settings.opacity);
    defaults.set(glowEnabledKey, settings.glowEnabled);
    defaults.set(glowRadiusKey, settings.glowRadius);
    defaults.set(redKey, settings.borderColor.red);
    defaults.set(greenKey, settings.borderColor.green);
    defaults.set(blueKey, settings.borderColor.blue);
}

void HighlightOverlaySettings::update(platform::Defaults& defaults, platform::NotificationCenter& notifications,
                                      const std::function<void(HighlightOverlaySettings&)>& change) {
    HighlightOverlaySettings settings = load(defaults);
    change(settings);
    settings.save(defaults);
    notifications.post(didChangeNotification);
}

HighlightOverlaySettings HighlightOverlaySettings::limited() const {
    constexpr Limits component{0, 1};
    return {.isEnabled = isEnabled,
            .borderColor = {within(borderColor.red, component), within(borderColor.green, component),
                            within(borderColor.blue, component)},
            .borderWidth = within(borderWidth, borderWidthLimits),
            .opacity = within(opacity, opacityLimits),
            .glowEnabled = glowEnabled,
            .glowRadius = within(glowRadius, glowRadiusLimits)};
}

platform::Outline HighlightOverlaySettings::outline(const Rect& strokeRect) const {
    const HighlightOverlaySettings look = limited();
    platform::Outline outline{
        .rect = strokeRect,
        .cornerRadius =
            std::min({strokeRect.width / 2, strokeRect.height / 2, look.borderWidth / 2 + windowCornerRadius}),
        .lineWidth = look.borderWidth,
        .color = look.borderColor,
    };
    if (look.glowEnabled && look.glowRadius > 0) {
        outline.strokes.push_back({.alpha = look.opacity * glowAlpha, .blur = look.glowRadius});
    }
    outline.strokes.push_back({.alpha = look.opacity});
    return outline;
}

} // namespace parvex::windows
