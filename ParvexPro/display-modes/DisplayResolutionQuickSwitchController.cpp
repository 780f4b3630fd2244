#include "ParvexPro/display-modes/DisplayResolutionQuickSwitchController.h"

#include <algorithm>

namespace parvex::displays {

namespace {

using Display = ParvexProDisplayResolutionDisplay;
using Mode = ParvexProDisplayResolutionMode;

bool isOfferedBefore(const Mode& left, const Mode& right) {
    if (left.descriptor.logicalSize != right.descriptor.logicalSize) {
        return isWiderOrTaller(left.descriptor.logicalSize, right.descriptor.logicalSize);
    }
    return hasHigherRefreshRate(left, right);
}

} // namespace

DisplayResolutionQuickSwitchController::DisplayResolutionQuickSwitchController(
    ParvexProDisplayResolutionService service, platform::Scheduler& scheduler, platform::Dialogs& dialogs)
    : service_(std::move(service)), switchFlow_(service_, scheduler, dialogs) {}

std::vector<DisplayResolutionQuickSwitchController::MenuResolutionOption>
DisplayResolutionQuickSwitchController::menuResolutionOptions(
    std::optional<platform::DisplayId> preferredDisplayID) const {
    const std::vector<Display> displays = service_.onlineDisplays();
    if (displays.empty()) {
        return {};
    }
    const Display& display = *std::ranges::max_element(displays, {}, [&](const Display& candidate) {
        return std::pair(candidate.displayID == preferredDisplayID, candidate.isMain);
    });

    std::vector<Mode> modes = service_.availableModes(display);
    std::erase_if(
        modes, [](const Mode& mode) { return mode.isLowResolutionDuplicate || !mode.descriptor.isUsableForDesktop; });
    std::ranges::stable_sort(modes, isOfferedBefore);
    const auto current = std::ranges::find_if(modes, [](const Mode& mode) { return mode.descriptor.isCurrent; });

    std::vector<MenuResolutionOption> options;
    for (const Mode& mode : modes) {
        const DisplayResolutionSize size = mode.descriptor.logicalSize;
        const bool isSizeInUse = current != modes.end() && current->descriptor.logicalSize == size;
        if (isSizeInUse || options.empty() || options.back().logicalSize != size) {
            options.push_back({size, mode.descriptor.refreshRate, mode.descriptor.isCurrent, display, mode});
        }
    }
    return options;
}

void DisplayResolutionQuickSwitchController::applyMenuResolutionOption(const MenuResolutionOption& option) {
    if (!option.isCurrent) {
        switchFlow_.run(option.mode, option.display);
    }
}

std::string DisplayResolutionQuickSwitchController::optionTitle(const MenuResolutionOption& option) {
    return fmt::format("{}  ·  {}  ·  {}", option.logicalSize.text(), commonAspectRatio(option.logicalSize).text(),
                       DisplayRefreshRateFormatter::refreshRateLabel(option.refreshRate));
}

} // namespace parvex::displays
