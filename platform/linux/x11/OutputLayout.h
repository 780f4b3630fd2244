#pragma once

#include "platform/api/Displays.h"
#include "platform/linux/x11/Edid.h"

namespace parvex::platform {

/// A RandR output. The controller (CRTC) that scans its picture out has the mode, the place and the gamma table.
struct Output {
    DisplayId id = 0;
    std::string connector;
    std::optional<Edid> edid;
    bool isConnected = false;
    bool isBuiltIn = false;
    bool isPrimary = false;
    std::vector<DisplayMode> modes; ///< the preferred one first
    std::vector<std::uint32_t> possibleControllers;

    std::uint32_t controller = 0;
    std::optional<DisplayMode> mode;
    std::uint16_t rotation = 1;
    Rect bounds; ///< on the root window; another size than the mode's when it is turned or scaled

    /// An unplugged output keeps its mode until somebody turns it off.
    [[nodiscard]] bool isShowing() const { return isConnected && mode; }
    [[nodiscard]] std::string displayName() const { return edid && !edid->name.empty() ? edid->name : connector; }
    /// How much of the desktop that mode shows when it is not scaled.
    [[nodiscard]] Size naturalSize(const DisplayMode& of) const;

    bool operator==(const Output&) const = default;
};

/// The outputs that are connected or lit, and the arithmetic of rearranging them.
struct OutputLayout {
    std::vector<Output> outputs;
    Size rootSize;

    /// Null unless it is connected.
    [[nodiscard]] const Output* find(DisplayId display) const;
    [[nodiscard]] DisplayId mainOutput() const;
    /// X11 has no mirroring but outputs that begin at the same point. Of those, an external one is the source.
    [[nodiscard]] std::optional<DisplayId> sourceOf(const Output& output) const;
    [[nodiscard]] Uuid uuidOf(const Output& output) const;
    [[nodiscard]] DisplayChanges changesSince(const OutputLayout& former) const;

    // These change a connected output of this value only.

    /// The neighbours move so that they go on touching it, and its copies follow.
    void setMode(DisplayId display, const DisplayMode& mode);
    /// With a mode of the source's size if it has one, and otherwise scaled.
    void mirror(DisplayId display, DisplayId source);
    /// As in the former layout where there is room for that, and otherwise to the right of all others.
    void separate(DisplayId display, const OutputLayout& former);

private:
    [[nodiscard]] Output& at(DisplayId display);
    /// Moves everything so that it touches the root window's corner, and fits that around it.
    void normalize();
};

} // namespace parvex::platform
