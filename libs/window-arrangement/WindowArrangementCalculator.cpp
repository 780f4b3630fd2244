#include "libs/window-arrangement/WindowArrangementCalculator.h"

namespace parvex::windows {
namespace {

constexpr double autoRegistrationTolerance = 10;
constexpr double relativeTolerance = 0.06;

double toleranceFor(Size size) {
    return std::max(std::min(size.width, size.height) * relativeTolerance, autoRegistrationTolerance);
}

/// The right and the bottom parts take what is left over, so that the halves of an odd size still tile it.
Rect computedFrame(WindowArrangement arrangement, const Rect& area) {
    const auto [x, y, width, height] = area;
    const double left = std::floor(width / 2);
    const double top = std::floor(height / 2);
    const double quarter = std::floor(width / 4);
    const Size middle{std::round(width / 2), std::round(height / 2)};

    using enum WindowArrangement;
    switch (arrangement) {
    case leftHalf: return {x, y, left, height};
    case rightHalf: return {x + left, y, width - left, height};
    case topHalf: return {x, y, width, top};
    case bottomHalf: return {x, y + top, width, height - top};
    case topLeft: return {x, y, left, top};
    case topCenter: return {x + quarter, y, middle.width, top};
    case topRight: return {x + left, y, width - left, top};
    case bottomLeft: return {x, y + top, left, height - top};
    case bottomCenter: return {x + quarter, y + top, middle.width, height - top};
    case bottomRight: return {x + left, y + top, width - left, height - top};
    case center:
        return {x + std::round((width - middle.width) / 2), y + std::round((height - middle.height) / 2), middle.width,
                middle.height};
    case maximize:
    case restore: break;
    }
    return area;
}

} // namespace

std::optional<Rect> WindowArrangementCalculator::targetFrame(WindowArrangement arrangement, const Rect& visibleFrame,
                                                             const std::optional<Rect>& storedFrame) {
    if (visibleFrame.isEmpty()) {
        return std::nullopt;
    }
    if (isRestore(arrangement)) {
        return storedFrame ? std::optional(clampFrame(*storedFrame, visibleFrame).integral()) : std::nullopt;
    }
    return computedFrame(arrangement, visibleFrame).integral();
}

Rect WindowArrangementCalculator::clampFrame(const Rect& frame, const Rect& visibleFrame) {
    const double width = std::min(frame.width, visibleFrame.width);
    const double height = std::min(frame.height, visibleFrame.height);
    return {std::min(std::max(frame.x, visibleFrame.x), visibleFrame.maxX() - width),
            std::min(std::max(frame.y, visibleFrame.y), visibleFrame.maxY() - height), width, height};
}

std::optional<Rect> WindowArrangementCalculator::frameOnTargetScreen(const Rect& frame, const Rect& source,
                                                                     const Rect& target) {
    if (source.isEmpty() || target.isEmpty()) {
        return std::nullopt;
    }
    const auto scaled = [](double length, double from, double to) {
        return std::min(std::max(std::round(length / from * to), 1.0), to);
    };
    const double width = scaled(frame.width, source.width, target.width);
    const double height = scaled(frame.height, source.height, target.height);
    const Point center{target.x + (frame.center().x - source.x) / source.width * target.width,
                       target.y + (frame.center().y - source.y) / source.height * target.height};
    return clampFrame({std::round(center.x - width / 2), std::round(center.y - height / 2), width, height}, target);
}

bool WindowArrangementCalculator::framesMatch(const Rect& first, const Rect& second, double tolerance) {
    return std::abs(first.x - second.x) <= tolerance && std::abs(first.y - second.y) <= tolerance &&
           std::abs(first.width - second.width) <= tolerance && std::abs(first.height - second.height) <= tolerance;
}

bool WindowArrangementCalculator::frameMatchesArrangement(WindowArrangement arrangement, const Rect& frame,
                                                          const Rect& visibleFrame) {
    const auto target = targetFrame(arrangement, visibleFrame);
    if (!target || !framesMatch(*target, frame, toleranceFor(target->size()))) {
        return false;
    }
    const Rect halfSized{frame.x, frame.y, visibleFrame.width / 2, visibleFrame.height / 2};
    return arrangement != WindowArrangement::center || framesMatch(halfSized, frame, toleranceFor(halfSized.size()));
}

} // namespace parvex::windows
