#include "ParvexPro/windows/MotionLead.h"

#include <utility>

namespace parvex::windows {
namespace {

constexpr Seconds shortestStep{1.0 / 240};
constexpr Seconds longestStep{1.0 / 30};
constexpr Seconds lookAhead = 50ms;
constexpr double resizeThreshold = 0.5;
constexpr double newVelocityWeight = 0.6;
constexpr double maximumLead = 24;

} // namespace

Rect MotionLead::lead(const Rect& frame, Instant now) {
    const auto former = std::exchange(leadSample_, Sample{frame, now});
    if (!former) {
        return frame;
    }
    const Seconds step = now - former->time;
    const double growth = std::abs(frame.width - former->frame.width) + std::abs(frame.height - former->frame.height);
    if (step < shortestStep || step > longestStep || growth >= resizeThreshold) {
        leadVelocity_ = {};
        return frame;
    }
    leadVelocity_ = {std::lerp(leadVelocity_.x, (frame.x - former->frame.x) / step.count(), newVelocityWeight),
                     std::lerp(leadVelocity_.y, (frame.y - former->frame.y) / step.count(), newVelocityWeight)};
    const double speed = std::hypot(leadVelocity_.x, leadVelocity_.y);
    const double time = speed * lookAhead.count() > maximumLead ? maximumLead / speed : lookAhead.count();
    return frame.offset(leadVelocity_.x * time, leadVelocity_.y * time);
}

} // namespace parvex::windows
