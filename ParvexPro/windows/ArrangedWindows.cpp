#include "ParvexPro/windows/ArrangedWindows.h"

#include <algorithm>

namespace parvex::windows {

std::span<const TrackedWindow> ArrangedWindows::windowsIn(WindowArrangement arrangement) const {
    const auto slot = slots_.find(arrangement);
    return slot != slots_.end() ? std::span(slot->second.windows) : std::span<const TrackedWindow>();
}

void ArrangedWindows::trackArrangedWindow(const TrackedWindow& tracked, WindowArrangement arrangement) {
    if (isRestore(arrangement)) {
        return;
    }
    if (const auto slot = slots_.find(arrangement); slot != slots_.end()) {
        const auto known = std::ranges::find(slot->second.windows, tracked.identifier, &TrackedWindow::identifier);
        if (known != slot->second.windows.end()) {
            *known = tracked;
            return;
        }
    }
    untrackWindow(tracked.identifier);
    Slot& slot = slots_[arrangement];
    slot.windows.push_back(tracked);
    slot.focusCycleIndex = 0;
}

void ArrangedWindows::untrackWindow(platform::WindowNumber identifier) {
    removeIf([identifier](const TrackedWindow& each, WindowArrangement) { return each.identifier == identifier; });
}

void ArrangedWindows::removeIf(const std::function<bool(const TrackedWindow&, WindowArrangement)>& isGone) {
    for (auto entry = slots_.begin(); entry != slots_.end();) {
        Slot& slot = entry->second;
        std::erase_if(slot.windows, [&](const TrackedWindow& each) { return isGone(each, entry->first); });
        if (slot.windows.empty()) {
            entry = slots_.erase(entry);
        } else {
            slot.focusCycleIndex %= slot.windows.size();
            ++entry;
        }
    }
}

std::optional<TrackedWindow> ArrangedWindows::takeTurn(WindowArrangement arrangement,
                                                       std::optional<platform::WindowNumber> current) {
    const auto entry = slots_.find(arrangement);
    if (entry == slots_.end()) {
        return std::nullopt;
    }
    auto& [windows, focusCycleIndex] = entry->second;
    const auto focused = std::ranges::find_if(windows, [&](const auto& each) { return each.identifier == current; });
    const std::size_t turn =
        focused != windows.end() ? (focused - windows.begin() + 1) % windows.size() : focusCycleIndex;
    focusCycleIndex = (turn + 1) % windows.size();
    return windows[turn];
}

} // namespace parvex::windows
