#include "platform/linux/x11/X11DisplayGamma.h"

#include "libs/foundation/Numbers.h"

#include <xcb/randr.h>

namespace parvex::platform {
namespace {

constexpr float fullScale = 65'535;

std::vector<float> resampled(const std::vector<float>& curve, std::size_t count) {
    if (curve.size() == count) {
        return curve;
    }
    std::vector<float> samples(count);
    const float step = static_cast<float>(curve.size() - 1) / static_cast<float>(std::max<std::size_t>(count - 1, 1));
    for (std::size_t index = 0; index < count; ++index) {
        const float position = static_cast<float>(index) * step;
        const std::size_t below = std::min(static_cast<std::size_t>(position), curve.size() - 1);
        const std::size_t above = std::min(below + 1, curve.size() - 1);
        samples[index] = std::lerp(curve[below], curve[above], position - static_cast<float>(below));
    }
    return samples;
}

GammaTable resampled(const GammaTable& table, std::size_t count) {
    return {resampled(table.red, count), resampled(table.green, count), resampled(table.blue, count)};
}

std::vector<float> curveOf(std::span<const std::uint16_t> ramp) {
    std::vector<float> curve(ramp.size());
    std::ranges::transform(ramp, curve.begin(), [](float entry) { return entry / fullScale; });
    return curve;
}

std::vector<std::uint16_t> rampOf(const std::vector<float>& curve) {
    std::vector<std::uint16_t> ramp(curve.size());
    std::ranges::transform(curve, ramp.begin(), [](float entry) { return rounded<std::uint16_t>(entry * fullScale); });
    return ramp;
}

} // namespace

std::size_t X11DisplayGamma::capacity(DisplayId display) const {
    return readRamps(controllerOf(display)).sampleCount();
}

DisplayGamma::Reading X11DisplayGamma::read(DisplayId display, std::size_t sampleLimit) const {
    const GammaTable table = readRamps(controllerOf(display));
    const std::size_t count = std::min(table.sampleCount(), sampleLimit);
    return count > 0 ? Reading{displayStatus::success, resampled(table, count)} : Reading{};
}

DisplayStatus X11DisplayGamma::write(DisplayId display, const GammaTable& table) {
    if (table.red.empty() || table.green.empty() || table.blue.empty()) {
        return displayStatus::illegalArgument;
    }
    const std::uint32_t controller = controllerOf(display);
    const GammaTable present = readRamps(controller);
    const GammaTable fitted = resampled(table, present.sampleCount());
    if (present.sampleCount() == 0 || !writeRamps(controller, fitted)) {
        return displayStatus::failure;
    }
    if (const auto original = originals_.try_emplace(controller, present).first; original->second == fitted) {
        originals_.erase(original);
    }
    return displayStatus::success;
}

void X11DisplayGamma::resetAll() {
    for (const auto& [controller, table] : std::exchange(originals_, {})) {
        writeRamps(controller, table);
    }
}

std::uint32_t X11DisplayGamma::controllerOf(DisplayId display) const {
    const Output* output = outputs_.layout().find(display);
    return output != nullptr ? output->controller : 0;
}

GammaTable X11DisplayGamma::readRamps(std::uint32_t controller) const {
    const auto ramps =
        controller != XCB_NONE
            ? connection_.reply(xcb_randr_get_crtc_gamma_reply, xcb_randr_get_crtc_gamma(connection_.get(), controller))
            : nullptr;
    if (!ramps) {
        return {};
    }
    return {curveOf({xcb_randr_get_crtc_gamma_red(ramps.get()), ramps->size}),
            curveOf({xcb_randr_get_crtc_gamma_green(ramps.get()), ramps->size}),
            curveOf({xcb_randr_get_crtc_gamma_blue(ramps.get()), ramps->size})};
}

bool X11DisplayGamma::writeRamps(std::uint32_t controller, const GammaTable& table) {
    return connection_.succeeded(xcb_randr_set_crtc_gamma_checked(
        connection_.get(), controller, static_cast<std::uint16_t>(table.sampleCount()), rampOf(table.red).data(),
        rampOf(table.green).data(), rampOf(table.blue).data()));
}

} // namespace parvex::platform
