#include "ParvexPro/input/PointerScrollTap.h"

#include "libs/foundation/Numbers.h"

namespace parvex::input {

namespace {

constexpr double pointsPerLine = 10;

void rescaleScrollEvent(platform::InputEvent& event, const PointerScrollTap::Callbacks& callbacks) {
    if (!event.senderID) {
        return;
    }
    callbacks.onScrollSenderID(*event.senderID);
    if (const auto profile = callbacks.profileForSenderID(*event.senderID); profile && !profile->isNeutral()) {
        event.vertical = rescaled(event.vertical, *profile);
        event.horizontal = rescaled(event.horizontal, *profile);
    }
}

} // namespace

platform::ScrollAxis rescaled(const platform::ScrollAxis& axis, const ScrollProfile& profile) {
    if (axis.lineDelta == 0 && axis.pointDelta == 0) {
        return axis;
    }
    const bool isNegative = axis.lineDelta != 0 ? axis.lineDelta < 0 : axis.pointDelta < 0;
    const double sign = isNegative ? -1 : 1;
    double lines = std::abs(static_cast<double>(axis.lineDelta));
    double points = profile.speed;
    if (profile.disableAcceleration) {
        lines = std::max(lines, 1.0);
        points += pointsPerLine * lines;
    } else {
        points += std::abs(axis.pointDelta) * profile.acceleration;
        lines = profile.speed == 0 ? lines * profile.acceleration : std::max(std::trunc(points / pointsPerLine), 1.0);
    }
    return {rounded<std::int64_t>(sign * lines), sign * points, sign * points / pointsPerLine};
}

PointerScrollTap::PointerScrollTap(platform::InputEvents& events, InputEventThread& thread, Callbacks callbacks)
    : HostedTap(events, thread, {platform::InputEvent::Type::scrollWheel},
                [callbacks = std::move(callbacks)](platform::InputEvent& event, platform::Queue&) {
                    rescaleScrollEvent(event, callbacks);
                    return platform::TapVerdict::pass;
                }) {}

} // namespace parvex::input
