#include "platform/linux/LinuxKeyboardBacklight.h"

#include "libs/foundation/Numbers.h"

namespace parvex::platform {
namespace {

BusObject backlight() {
    return {"org.freedesktop.UPower", "/org/freedesktop/UPower/KbdBacklight", "org.freedesktop.UPower.KbdBacklight"};
}

} // namespace

LinuxKeyboardBacklight::LinuxKeyboardBacklight(Scheduler& scheduler) : bus_(scheduler) {
    // UPower may start after us, or again: it is unavailable in between.
    bus_.listenForOwner(backlight().service, [this] { readMaximum(); });
    readMaximum();
}

void LinuxKeyboardBacklight::readMaximum() {
    bus_.ask([] { return backlight().call("GetMaxBrightness").value.toInt(); },
             [this](int steps) { maximum_ = steps; });
}

std::vector<KeyboardId> LinuxKeyboardBacklight::keyboards() const {
    return isAvailable() ? std::vector{defaultKeyboard} : std::vector<KeyboardId>();
}

KeyboardBacklight::Reading LinuxKeyboardBacklight::read(KeyboardId /*keyboard*/) const {
    const auto answer = isAvailable() ? backlight().call("GetBrightness") : BusObject::Answer();
    return answer ? Reading{.value = answer.value.toFloat() / static_cast<float>(maximum_)} : Reading{};
}

bool LinuxKeyboardBacklight::write(KeyboardId /*keyboard*/, float level) {
    return isAvailable() && backlight().call("SetBrightness", {rounded(clamped<double>(level, 0, 1) * maximum_)});
}

} // namespace parvex::platform
