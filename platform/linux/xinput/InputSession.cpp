#include "platform/linux/xinput/InputSession.h"

#include "platform/api/Processes.h"
#include "platform/linux/xinput/Xkb.h"

#include <algorithm>
#include <span>

#include <xcb/xtest.h>

namespace parvex::platform {
namespace {

using Kind = XInputDevice::Kind;

std::uint32_t rawEventMask(const std::set<InputEvent::Type>& types) {
    using enum InputEvent::Type;
    std::uint32_t mask = 0;
    for (const InputEvent::Type type : types) {
        switch (type) {
        case keyDown:
        case keyUp:
        case flagsChanged:
            mask |= XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
            break;
        case otherMouseDown:
        case otherMouseUp:
        case scrollWheel:
            mask |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
            break;
        case pointerMoved: mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION; break;
        }
    }
    return mask;
}

} // namespace

std::unique_ptr<InputSession> InputSession::open(Surroundings surroundings) {
    auto connection = X11Connection::open(surroundings.runLoop);
    const auto xinput = connection ? XInput::open(*connection) : std::nullopt;
    if (!xinput || !xkb::open(*connection) || !connection->extension(xcb_test_id)) {
        return nullptr;
    }
    return std::unique_ptr<InputSession>(new InputSession(std::move(surroundings), std::move(connection), *xinput));
}

InputSession::InputSession(Surroundings surroundings, std::unique_ptr<X11Connection> connection, XInput xinput)
    : surroundings_(std::move(surroundings)),
      connection_(std::move(connection)),
      xinput_(xinput),
      finalRoundTrip_(
          [this] { connection_->reply(xcb_get_input_focus_reply, xcb_get_input_focus(connection_->get())); }),
      observer_(xinput_.observeEvents(std::bind_front(&InputSession::handle, this))) {
    // Typing must go on while a window manager has the server to itself, as some do during a drag.
    xcb_test_grab_control(connection_->get(), 1);
    xinput_.selectEvents(XCB_INPUT_DEVICE_ALL, XCB_INPUT_XI_EVENT_MASK_HIERARCHY);
    readDevices();
}

void InputSession::followDemand() {
    const TapChain::Demand demand = surroundings_.taps.demand();
    followedChange_ = demand.changeCount;
    claims_ = demand.claims;
    updateGuard();
    keyboards_.update(devices_, claims_);
    mice_.update(devices_, claims_);
    // A master device reports nothing of a device that is grabbed, so no event is heard twice.
    xinput_.selectEvents(XCB_INPUT_DEVICE_ALL_MASTER, rawEventMask(demand.types));
    finishStep();
}

/// The turn of the task that follows a change of the taps may come after the events that were posted after the change,
/// as the task of an earlier post can take them; the change goes first all the same.
void InputSession::sendPosted() {
    const std::vector<InputEvent> posted = surroundings_.takePosted();
    if (surroundings_.taps.changeCount() != followedChange_) {
        followDemand();
    }
    for (const InputEvent& event : posted) {
        keys_.post(event);
    }
    finishStep();
}

void InputSession::handle(const xcb_ge_generic_event_t& event) {
    switch (event.event_type) {
    case XCB_INPUT_KEY_PRESS:
    case XCB_INPUT_KEY_RELEASE: keyboards_.handle(reinterpret_cast<const xcb_input_key_press_event_t&>(event)); break;
    case XCB_INPUT_BUTTON_PRESS:
    case XCB_INPUT_BUTTON_RELEASE:
        mice_.handleButton(reinterpret_cast<const xcb_input_button_press_event_t&>(event));
        break;
    case XCB_INPUT_RAW_KEY_PRESS:
    case XCB_INPUT_RAW_KEY_RELEASE:
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE: watch(reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event)); break;
    case XCB_INPUT_RAW_MOTION:
        if (const auto& motion = reinterpret_cast<const xcb_input_raw_motion_event_t&>(event);
            motion.deviceid == motion.sourceid) {
            mice_.handleMotion(motion);
        } else {
            watch(reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event));
        }
        break;
    case XCB_INPUT_HIERARCHY: followHierarchy(reinterpret_cast<const xcb_input_hierarchy_event_t&>(event)); break;
    default: return;
    }
    finishStep();
}

/// All raw events have the same fields.
void InputSession::watch(const xcb_input_raw_key_press_event_t& event) {
    const auto device = std::ranges::find(devices_, event.sourceid, &XInputDevice::id);
    if (device == devices_.end() || device->kind == Kind::xtestKeyboard || device->kind == Kind::xtestPointer) {
        return;
    }
    const auto key = static_cast<xcb_keycode_t>(event.detail);
    switch (event.event_type) {
    case XCB_INPUT_RAW_KEY_PRESS: keyboards_.watch(event.sourceid, key, Stroke::down); break;
    case XCB_INPUT_RAW_KEY_RELEASE: keyboards_.watch(event.sourceid, key, Stroke::up); break;
    case XCB_INPUT_RAW_BUTTON_PRESS: mice_.watchButton(event.sourceid, event.detail, Stroke::down); break;
    case XCB_INPUT_RAW_BUTTON_RELEASE: mice_.watchButton(event.sourceid, event.detail, Stroke::up); break;
    default: mice_.watchMotion(event.sourceid); break;
    }
}

void InputSession::followHierarchy(const xcb_input_hierarchy_event_t& event) {
    constexpr std::uint32_t leaving = XCB_INPUT_HIERARCHY_MASK_SLAVE_REMOVED |
                                      XCB_INPUT_HIERARCHY_MASK_DEVICE_DISABLED |
                                      XCB_INPUT_HIERARCHY_MASK_SLAVE_DETACHED;
    for (const auto& change : std::span(xcb_input_hierarchy_infos(&event), event.num_infos)) {
        if ((change.flags & leaving) != 0) {
            std::erase_if(devices_, [&](const XInputDevice& device) { return device.id == change.deviceid; });
            // Its grabs go now: the next device may get the same number.
            keyboards_.update(devices_, claims_);
            mice_.update(devices_, claims_);
            keyboards_.forget(change.deviceid);
            mice_.forget(change.deviceid);
        } else if ((change.flags & XCB_INPUT_HIERARCHY_MASK_DEVICE_ENABLED) != 0) {
            xinput_.ungrab(change.deviceid);
        }
    }
    readDevices();
    followDemand();
}

void InputSession::readDevices() {
    std::vector<XInputDevice> attached;
    for (const XInputDevice& device : xinput_.devices()) {
        // One that we know floats because it is grabbed; any other was cut off on purpose.
        if (!device.isFloating) {
            attached.push_back(device);
        } else if (const auto known = std::ranges::find(devices_, device.id, &XInputDevice::id);
                   known != devices_.end()) {
            attached.push_back(*known);
        }
    }
    devices_ = std::move(attached);
    keys_.setDevices(devices_);
}

void InputSession::typePosted() {
    for (const InputEvent& event : surroundings_.takePosted()) {
        keys_.post(event);
    }
}

void InputSession::finishStep() {
    updateGuard();
    mice_.setClaimedKeyIsDown(keyboards_.isClaimedKeyDown());
    connection_->flush();
}

void InputSession::updateGuard() {
    const bool isWanted = claims_ != TapClaims{} || keys_.holdsAnyKey() || keyboards_.isHolding() || mice_.isHolding();
    if (std::exchange(isGuardWanted_, isWanted) == isWanted) {
        return;
    }
    guard_.reset();
    try {
        if (isWanted) {
            guard_.emplace(surroundings_.guardProgram);
        }
    } catch (const LaunchError& error) {
        surroundings_.log.error("input guard did not start errno={}", error.code);
    }
}

} // namespace parvex::platform
