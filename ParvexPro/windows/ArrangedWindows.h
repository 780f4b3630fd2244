#pragma once

#include "libs/window-arrangement/WindowArrangement.h"
#include "platform/api/Windows.h"

#include <map>
#include <span>

namespace parvex::windows {

struct TrackedWindow {
    platform::WindowNumber identifier = 0;
    int processIdentifier = 0;
    platform::Window window{};
};

/// Which windows were put into each slot, and whose turn it is to come forward. A window is in one slot at most.
class ArrangedWindows {
public:
    /// Oldest first.
    [[nodiscard]] std::span<const TrackedWindow> windowsIn(WindowArrangement arrangement) const;

    /// A window that is already in that slot keeps its place.
    void trackArrangedWindow(const TrackedWindow& tracked, WindowArrangement arrangement);
    void untrackWindow(platform::WindowNumber identifier);
    void removeIf(const std::function<bool(const TrackedWindow&, WindowArrangement)>& isGone);

    /// The window after `current` when that is in the slot, else the one whose turn it is. The turn passes on.
    [[nodiscard]] std::optional<TrackedWindow> takeTurn(WindowArrangement arrangement,
                                                        std::optional<platform::WindowNumber> current = {});

private:
    struct Slot {
        std::vector<TrackedWindow> windows; ///< never empty
        std::size_t focusCycleIndex = 0;
    };

    std::map<WindowArrangement, Slot> slots_;
};

} // namespace parvex::windows
