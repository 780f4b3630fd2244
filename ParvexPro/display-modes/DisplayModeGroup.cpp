#include "ParvexPro/display-modes/DisplayModeGroup.h"

#include <algorithm>

namespace parvex::displays {

namespace {

using Mode = ParvexProDisplayResolutionMode;

DisplayModeGroup makeModeGroup(const Mode& first) {
    return {first.descriptor.logicalSize, first.descriptor.pixelSize, first.descriptor.modeType(),
            ParvexProDisplayResolutionService::typeLabel(first)};
}

void orderRefreshOptions(DisplayModeGroup& group) {
    auto& options = group.refreshOptions;
    std::ranges::stable_sort(options, hasHigherRefreshRate);
    const auto current = std::ranges::find_if(options, [](const Mode& mode) { return mode.descriptor.isCurrent; });
    if (current != options.end()) {
        group.currentRefreshIndex = current - options.begin();
    }
}

} // namespace

std::vector<DisplayModeGroup> buildModeGroups(const std::vector<Mode>& modes) {
    std::vector<DisplayModeGroup> groups;
    std::map<std::pair<DisplayResolutionSize, DisplayResolutionSize>, std::size_t> places;
    for (const Mode& mode : modes) {
        const DisplayModeDescriptor& descriptor = mode.descriptor;
        if (mode.isLowResolutionDuplicate && !descriptor.isCurrent) {
            continue;
        }
        const auto [place, isNew] = places.try_emplace({descriptor.logicalSize, descriptor.pixelSize}, groups.size());
        if (isNew) {
            groups.push_back(makeModeGroup(mode));
        }
        if (descriptor.isUsableForDesktop) {
            groups[place->second].refreshOptions.push_back(mode);
        }
    }
    std::erase_if(groups, [](const DisplayModeGroup& group) { return group.refreshOptions.empty(); });
    std::ranges::for_each(groups, orderRefreshOptions);
    std::ranges::stable_sort(groups, isWiderOrTaller, &DisplayModeGroup::logicalSize);
    return groups;
}

} // namespace parvex::displays
