#include "ParvexPro/windows/ScreenLayout.h"

#include "libs/foundation/Numbers.h"

namespace parvex::windows {
namespace {

using platform::Screen;

constexpr double alignmentTolerance = 1;

bool screenPrecedes(const Screen* first, const Screen* second) {
    const Point firstCenter = first->frame.center();
    const Point secondCenter = second->frame.center();
    if (std::abs(firstCenter.x - secondCenter.x) > alignmentTolerance) {
        return firstCenter.x < secondCenter.x;
    }
    if (std::abs(firstCenter.y - secondCenter.y) > alignmentTolerance) {
        return firstCenter.y > secondCenter.y;
    }
    return first->name < second->name;
}

} // namespace

double ScreenLayout::primaryScreenHeight() const {
    return screens_.empty() ? 0 : screens_.front().frame.height;
}

std::optional<Rect> ScreenLayout::flipped(const Rect& rect) const {
    const double height = primaryScreenHeight();
    return height > 0 ? std::optional(platform::flipped(rect, height)) : std::nullopt;
}

const Screen* ScreenLayout::screenContainingCenter(const Rect& rect) const {
    auto found = std::ranges::find_if(screens_, [&](const Screen& each) { return each.frame.contains(rect.center()); });
    if (found == screens_.end()) {
        found = std::ranges::find_if(screens_, &Screen::isMain);
    }
    if (found == screens_.end()) {
        found = screens_.begin();
    }
    return found != screens_.end() ? &*found : nullptr;
}

const Screen* ScreenLayout::screenForWindowFrame(const Rect& frame) const {
    return screenContainingCenter(platform::flipped(frame, primaryScreenHeight()));
}

Rect ScreenLayout::windowSpaceVisibleFrame(const Screen& screen) const {
    return platform::flipped(screen.visibleFrame, primaryScreenHeight());
}

std::optional<Rect> ScreenLayout::visibleFrameAround(const Rect& frame) const {
    const Screen* screen = screenForWindowFrame(frame);
    return screen != nullptr ? std::optional(windowSpaceVisibleFrame(*screen)) : std::nullopt;
}

std::optional<Rect> ScreenLayout::visibleFrameSpanned(const Rect& rect) const {
    const Screen* home = screenContainingCenter(rect);
    if (home == nullptr) {
        return std::nullopt;
    }
    Rect area = home->visibleFrame;
    for (const Screen& each : screens_) {
        if (each.frame.intersects(rect)) {
            area = area.united(each.visibleFrame);
        }
    }
    return area;
}

const Screen& ScreenLayout::neighbour(const Screen& screen, int offset) const {
    std::vector<const Screen*> ordered;
    for (const Screen& each : screens_) {
        ordered.push_back(&each);
    }
    insertionSort(ordered, screenPrecedes);
    const auto index = std::ranges::find(ordered, &screen) - ordered.begin();
    return *ordered[(index + offset + std::ssize(ordered)) % std::ssize(ordered)];
}

} // namespace parvex::windows
