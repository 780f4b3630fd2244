#pragma once

#include "ParvexPro/display-modes/ParvexProDisplayResolutionService.h"

namespace parvex::displays {

/// A row of the window's table: the usable modes that differ only in their refresh rate.
struct DisplayModeGroup {
    DisplayResolutionSize logicalSize;
    DisplayResolutionSize pixelSize;
    DisplayModeType type = DisplayModeType::unknown;
    std::string typeLabel;
    std::vector<ParvexProDisplayResolutionMode> refreshOptions; ///< the fastest first; never empty
    std::optional<std::size_t> currentRefreshIndex;
};

/// The widest first. A low-resolution duplicate is listed only while it is in use.
[[nodiscard]] std::vector<DisplayModeGroup> buildModeGroups(const std::vector<ParvexProDisplayResolutionMode>& modes);

} // namespace parvex::displays
