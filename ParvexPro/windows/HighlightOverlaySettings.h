#pragma once

#include "platform/api/Defaults.h"
#include "platform/api/Notifications.h"
#include "platform/api/Outline.h"

namespace parvex::windows {

/// Whether the active window is outlined, and how.
struct HighlightOverlaySettings {
    struct Limits {
        double minimum;
        double maximum;
    };

    static constexpr std::string_view didChangeNotification = "HighlightOverlaySettingsDidChange";
    static constexpr Limits borderWidthLimits{1, 16};
    static constexpr Limits opacityLimits{0.2, 1};
    static constexpr Limits glowRadiusLimits{0, 32};
    static constexpr platform::Color systemCyan{50 / 255.0, 173 / 255.0, 230 / 255.0};

    bool isEnabled = false;
    platform::Color borderColor = systemCyan;
    double borderWidth = 2;
    double opacity = 0.92;
    bool glowEnabled = true;
    double glowRadius = 10;

    /// A value that is missing or of another type keeps its default; the colour's three fall back together.
    [[nodiscard]] static HighlightOverlaySettings load(const platform::Defaults& defaults);
    void save(platform::Defaults& defaults) const;
    /// Loads, changes, saves and announces.
    static void update(platform::Defaults& defaults, platform::NotificationCenter& notifications,
                       const std::function<void(HighlightOverlaySettings&)>& change);

    [[nodiscard]] HighlightOverlaySettings limited() const;
    /// The border in this look, with the middle of its line on that rectangle.
    [[nodiscard]] platform::Outline outline(const Rect& strokeRect) const;

    bool operator==(const HighlightOverlaySettings&) const = default;
};

} // namespace parvex::windows
