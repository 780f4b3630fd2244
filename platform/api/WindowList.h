#pragma once

#include "platform/api/Windows.h"

#include <string>

namespace parvex::platform {

namespace windowLayers {
inline constexpr int normal = 0;
inline constexpr int floating = 3;
inline constexpr int modalPanel = 8;
/// The desktop's own panels; menus and tool tips lie higher still.
inline constexpr int dock = 20;
} // namespace windowLayers

/// What the window system knows of a window without asking its application.
struct WindowDescription {
    std::optional<int> ownerProcessIdentifier;
    std::optional<int> layer;
    std::optional<double> alpha;
    std::optional<Rect> bounds; ///< in window space
    std::string ownerName;
};

/// The windows on screen, front to back, without those that make up the desktop's background. Main thread only.
class WindowList : public Interface {
public:
    using Descriptions = std::vector<WindowDescription>;

    /// Asked 120 times a second while a window is dragged.
    [[nodiscard]] virtual std::optional<WindowDescription> description(WindowNumber window) const = 0;
    [[nodiscard]] virtual std::optional<Descriptions> windowsAbove(WindowNumber window) const = 0;
    [[nodiscard]] virtual std::optional<Descriptions> onScreenWindows() const = 0;
};

} // namespace parvex::platform
