#include "platform/linux/xinput/PointerRelay.h"

#include "libs/foundation/Numbers.h"
#include "platform/linux/xinput/XTestLimits.h"
#include "platform/linux/xinput/Xkb.h"

#include <algorithm>

#include <xcb/xtest.h>

namespace parvex::platform {
namespace {

constexpr std::uint32_t grabMask =
    XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;

constexpr int middleButton = 2;
// The server also turns smooth scrolling into these buttons, one click for each whole notch.
constexpr int wheelUp = 4;
constexpr int wheelLeft = 6;
constexpr int wheelRight = 7;

constexpr auto scrollingPause = 3s;
constexpr double pointsPerNotch = 10;
constexpr double mostNotchesForOne = 100;

bool isWheel(int button) {
    return button >= wheelUp && button <= wheelRight;
}

/// Nothing for the left and right buttons and the wheel.
std::optional<InputEvent> eventFor(XInput::PassiveGrab button, Stroke stroke) {
    const auto [device, number] = button;
    if (number != middleButton && number <= wheelRight) {
        return std::nullopt;
    }
    return InputEvent{
        .type = stroke == Stroke::down ? InputEvent::Type::otherMouseDown : InputEvent::Type::otherMouseUp,
        .mouseButtonNumber = number == middleButton ? middleButton : number - wheelRight + middleButton,
        .senderID = device,
    };
}

double valueOf(xcb_input_fp3232_t number) {
    constexpr int fractionBits = 32;
    return number.integral + std::ldexp(number.frac, -fractionBits);
}

} // namespace

PointerRelay::~PointerRelay() {
    for (const auto& [button, verdict] : pressed_) {
        if (verdict == TapVerdict::pass) {
            send(button.second, Stroke::up);
        }
    }
}

void PointerRelay::update(const std::vector<XInputDevice>& devices, const TapClaims& claims) {
    claims_ = claims;
    buttonCountsByMouse_.clear();
    for (const XInputDevice& device : devices) {
        if (device.kind == XInputDevice::Kind::mouse) {
            buttonCountsByMouse_[device.id] =
                std::min<int>(device.buttonCount, std::numeric_limits<std::uint8_t>::max());
            if (!claims.scrolling) {
                stopSlowing(device.id);
            }
        }
    }
    updateGrabs();
}

void PointerRelay::setClaimedKeyIsDown(bool isDown) {
    if (std::exchange(isClaimedKeyDown_, isDown) != isDown) {
        updateGrabs();
    }
}

void PointerRelay::updateGrabs() {
    std::set<Button> wanted;
    for (const auto& [mouse, buttonCount] : buttonCountsByMouse_) {
        for (int number = 1; number <= buttonCount; ++number) {
            const auto event = eventFor(Button(mouse, number), Stroke::down);
            if (event && (claims_.covers(*event) || (isClaimedKeyDown_ && number <= lastXTestButton))) {
                wanted.emplace(mouse, number);
            }
        }
    }
    services_.xinput.updatePassiveGrabs(grabbed_, std::move(wanted), XCB_INPUT_GRAB_TYPE_BUTTON,
                                        XCB_INPUT_GRAB_MODE_22_ASYNC, grabMask);
}

void PointerRelay::forget(DeviceID mouse) {
    for (const auto& [button, verdict] : std::map(pressed_)) {
        if (button.first == mouse) {
            release(button);
        }
    }
    wheels_.erase(mouse);
    stopSlowing(mouse);
}

void PointerRelay::watchMotion(DeviceID device) {
    services_.taps.tell({.type = InputEvent::Type::pointerMoved, .senderID = device});
}

void PointerRelay::watchButton(DeviceID device, std::uint32_t physicalButton, Stroke stroke) {
    const Button button(device, logicalButton(device, physicalButton));
    if (isWheel(button.second)) {
        if (stroke == Stroke::down) {
            scroll(button, Notch::delivered);
        }
    } else if (stroke == Stroke::up && pressed_.contains(button)) {
        // It was pressed just as the mouse was let go.
        release(button);
    } else if (const auto event = eventFor(button, stroke)) {
        if (stroke == Stroke::up || !(grabbed_.contains(button) || claims_.covers(*event))) {
            services_.taps.tell(*event);
        }
    }
}

/// Users swap buttons, and turn the wheel round, in a device's button map.
std::uint8_t PointerRelay::logicalButton(DeviceID device, std::uint32_t physicalButton) const {
    X11Connection& connection = services_.xinput.connection();
    const auto mapping =
        connection.reply(xcb_input_get_device_button_mapping_reply,
                         xcb_input_get_device_button_mapping(connection.get(), static_cast<std::uint8_t>(device)));
    if (!mapping || physicalButton == 0 || physicalButton > mapping->map_size) {
        return 0;
    }
    return xcb_input_get_device_button_mapping_map(mapping.get())[physicalButton - 1];
}

void PointerRelay::handleMotion(const xcb_input_raw_motion_event_t& event) {
    if (event.valuators_len == 0) {
        return;
    }
    // These values have the mouse's own speed and acceleration in them, and XTest adds none.
    const std::uint32_t presentAxes = *xcb_input_raw_button_press_valuator_mask(&event);
    const xcb_input_fp3232_t* value = xcb_input_raw_button_press_axisvalues(&event);
    std::array<std::int16_t, 2> pixels{};
    for (std::size_t axis = 0; axis < pixels.size(); ++axis) {
        if ((presentAxes >> axis & 1) != 0) {
            unsentMotion_[axis] += valueOf(*value++);
            pixels[axis] = rounded<std::int16_t>(unsentMotion_[axis]);
            unsentMotion_[axis] -= pixels[axis];
        }
    }
    if (pixels[0] != 0 || pixels[1] != 0) {
        constexpr std::uint8_t relative = 1;
        xcb_test_fake_input(services_.xinput.connection().get(), XCB_MOTION_NOTIFY, relative, XCB_CURRENT_TIME,
                            XCB_NONE, pixels[0], pixels[1], 0);
    }
    watchMotion(event.deviceid);
}

void PointerRelay::handleButton(const xcb_input_button_press_event_t& event) {
    const Button button(event.deviceid, event.detail);
    const bool isPress = event.event_type == XCB_INPUT_BUTTON_PRESS;
    if (isWheel(button.second)) {
        if (isPress) {
            scroll(button, Notch::heldBack);
        }
    } else if (isPress) {
        press(button);
    } else {
        release(button);
    }
}

void PointerRelay::press(Button button) {
    if (grabbed_.contains(button)) {
        services_.keys.standInFor(xkb::masterKeyboard);
    }
    const TapVerdict verdict = pressed_[button] = ask(button, Stroke::down);
    if (verdict == TapVerdict::pass) {
        send(button.second, Stroke::down);
    }
}

void PointerRelay::release(Button button) {
    const auto press = pressed_.extract(button);
    std::ignore = ask(button, Stroke::up);
    if (!press || press.mapped() == TapVerdict::pass) {
        send(button.second, Stroke::up);
    }
    if (const auto slowed = slowed_.find(button.first); slowed != slowed_.end() && !slowed->second) {
        stopSlowing(button.first);
    }
}

void PointerRelay::scroll(Button button, Notch notch) {
    const auto [device, number] = button;
    const bool isHorizontal = number >= wheelLeft;
    const int sign = number == wheelUp || number == wheelLeft ? 1 : -1;
    InputEvent event{.type = InputEvent::Type::scrollWheel, .senderID = device};
    ScrollAxis& axis = isHorizontal ? event.horizontal : event.vertical;
    axis = {sign, sign * pointsPerNotch, static_cast<double>(sign)};

    double wanted = 1;
    if (!claims_.scrolling) {
        services_.taps.tell(event);
    } else {
        const bool isDropped = services_.taps.ask(event) == TapVerdict::drop;
        wanted = isDropped ? 0 : clamped(sign * axis.fixedPointDelta, 0.0, mostNotchesForOne);
    }

    Wheel& wheel = wheels_[device][isHorizontal ? 1 : 0];
    if (wheel.button != number || wanted == 1) {
        wheel = {.button = number};
    }
    wheel.owed = std::max(wheel.owed + wanted - (notch == Notch::delivered ? 1 : 0), -1.0);
    // Ten times a tenth is a little less than 1.
    constexpr double almostOne = 0.999;
    while (wheel.owed > almostOne) {
        send(number, Stroke::down);
        send(number, Stroke::up);
        --wheel.owed;
    }

    if (wanted >= 1) {
        stopSlowing(device);
    } else if (buttonCountsByMouse_.contains(device)) {
        keepSlowing(device);
    }
}

void PointerRelay::keepSlowing(DeviceID mouse) {
    if (!slowed_.contains(mouse)) {
        // Grabbing the wheel's buttons alone would let its smooth scrolling through, and scroll twice.
        services_.xinput.grab(mouse, grabMask);
    }
    slowed_[mouse] = services_.queue.after(scrollingPause, [this, mouse] {
        stopSlowing(mouse);
        services_.finishStep();
    });
}

/// Not in the middle of a drag.
void PointerRelay::stopSlowing(DeviceID mouse) {
    const bool isAnyDown =
        std::ranges::any_of(pressed_, [mouse](const auto& entry) { return entry.first.first == mouse; });
    if (const auto slowed = slowed_.find(mouse); slowed != slowed_.end() && isAnyDown) {
        slowed->second.reset();
    } else if (slowed_.erase(mouse) > 0) {
        services_.xinput.ungrab(mouse);
    }
}

TapVerdict PointerRelay::ask(Button button, Stroke stroke) {
    auto event = eventFor(button, stroke);
    const TapVerdict verdict = event ? services_.taps.ask(*event) : TapVerdict::pass;
    services_.sendPosted();
    return verdict;
}

void PointerRelay::send(std::uint8_t button, Stroke stroke) const {
    xcb_test_fake_input(services_.xinput.connection().get(),
                        stroke == Stroke::down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
}

} // namespace parvex::platform
