#pragma once

#include "libs/foundation/Geometry.h"
#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Signal.h"
#include "libs/foundation/Uuid.h"

namespace parvex::platform {

/// Never 0. It may change when a display is connected again; its UUID does not.
using DisplayId = std::uint32_t;

/// The outcome of a change to a display, as the product shows and logs it.
using DisplayStatus = std::int32_t;

namespace displayStatus {
inline constexpr DisplayStatus success = 0;
inline constexpr DisplayStatus failure = 1000;
inline constexpr DisplayStatus illegalArgument = 1001;
} // namespace displayStatus

/// What a reconfiguration did to one display.
using DisplayChanges = std::uint32_t;

namespace displayChanges {
inline constexpr DisplayChanges begin = 0x1;
inline constexpr DisplayChanges moved = 0x2;
inline constexpr DisplayChanges setMain = 0x4;
inline constexpr DisplayChanges setMode = 0x8;
inline constexpr DisplayChanges add = 0x10;
inline constexpr DisplayChanges remove = 0x20;
inline constexpr DisplayChanges enabled = 0x100;
inline constexpr DisplayChanges disabled = 0x200;
inline constexpr DisplayChanges mirror = 0x400;
inline constexpr DisplayChanges unMirror = 0x800;
inline constexpr DisplayChanges desktopShapeChanged = 0x1000;
} // namespace displayChanges

struct DisplayMode {
    std::uint32_t id = 0; ///< the system's own number for it
    int width = 0;        ///< in points
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    double refreshRate = 0;
    std::uint32_t ioFlags = 0;
    bool isUsableForDesktop = true;

    bool operator==(const DisplayMode&) const = default;
};

struct DisplayInfo {
    std::string name; ///< for people; empty when it has none
    std::optional<Uuid> uuid;
    std::uint32_t vendorId = 0;
    std::uint32_t productId = 0;
    std::uint32_t serialNumber = 0;
    bool isBuiltIn = false;
    bool isActive = false; ///< it shows a picture
    bool isAsleep = false;
    bool isMain = false;
    bool isInMirrorSet = false;       ///< as a copy or as the source
    std::optional<DisplayId> mirrors; ///< the source, when this one is a copy
    Rect bounds;                      ///< on the desktop, with y growing downwards
    int pixelsWide = 0;
    int pixelsHigh = 0;
    std::optional<DisplayMode> mode;
};

/// The connected displays and their configuration. A change is made whole or not at all, and outlasts the
/// application. Main thread only.
class Displays : public Interface {
public:
    /// Empty when the system cannot tell.
    [[nodiscard]] virtual std::vector<DisplayId> onlineDisplays() const = 0;
    /// Nothing once the display is offline.
    [[nodiscard]] virtual std::optional<DisplayInfo> info(DisplayId display) const = 0;
    /// All of them, duplicates included; nothing when they cannot be listed.
    [[nodiscard]] virtual std::optional<std::vector<DisplayMode>> modes(DisplayId display) const = 0;

    /// Makes the display a copy of `source`, or without one a display of its own again.
    virtual DisplayStatus setMirroring(DisplayId display, std::optional<DisplayId> source) = 0;
    virtual DisplayStatus setMode(DisplayId display, const DisplayMode& mode) = 0;

    /// The handler is called on any thread, several times for one change, and never once the subscription has ended.
    virtual Subscription observeReconfiguration(std::function<void(DisplayChanges)> handler) = 0;

    /// In the space of `DisplayInfo::bounds`.
    [[nodiscard]] virtual std::optional<Point> pointerLocation() const = 0;
    virtual void movePointer(Point location) = 0;
};

} // namespace parvex::platform
