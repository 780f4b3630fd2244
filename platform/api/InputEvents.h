#pragma once

#include "platform/api/Keys.h"
#include "platform/api/Scheduler.h"

#include <set>

namespace parvex::platform {

/// Names the HID service that produced an event; see `HidDevices`.
using SenderID = std::uint64_t;
/// Counted from 0: 2 is the middle button, 3 and 4 the side buttons.
using MouseButtonNumber = std::int64_t;

/// One notch of a wheel is one line and ten points. Positive is up, or left.
struct ScrollAxis {
    std::int64_t lineDelta = 0;
    double pointDelta = 0;
    double fixedPointDelta = 0; ///< in lines, with the fraction

    bool operator==(const ScrollAxis&) const = default;
};

/// An event of a keyboard or a mouse, before any application has seen it.
struct InputEvent {
    enum class Type {
        keyDown,
        keyUp,
        flagsChanged,   ///< a modifier key, Caps Lock included, went down or up
        otherMouseDown, ///< neither the left nor the right button
        otherMouseUp,
        pointerMoved, ///< with or without a button held
        scrollWheel,
    };

    Type type = Type::keyDown;
    KeyCode keyCode = 0;
    bool isAutorepeat = false;
    ModifierFlags flags = 0;
    MouseButtonNumber mouseButtonNumber = 0;
    ScrollAxis vertical;
    ScrollAxis horizontal;
    std::optional<SenderID> senderID;
    std::int64_t sourceUserData = 0; ///< whatever its poster put there; 0 from a device

    bool operator==(const InputEvent&) const = default;
};

/// What a tap may drop or change. It only watches everything else, so the system need not hold that back for it.
/// While a claimed key is down, what a handler posts arrives before the event that it is handling, claimed or not.
struct TapClaims {
    std::set<KeyCode> keys;
    std::set<MouseButtonNumber> buttons;
    bool everyKey = false;
    bool everyButton = false;
    bool scrolling = false;

    [[nodiscard]] bool covers(const InputEvent& event) const {
        using enum InputEvent::Type;
        switch (event.type) {
        case keyDown:
        case keyUp:
        case flagsChanged: return everyKey || keys.contains(event.keyCode);
        case otherMouseDown:
        case otherMouseUp: return everyButton || buttons.contains(event.mouseButtonNumber);
        case scrollWheel: return scrolling;
        case pointerMoved: break;
        }
        return false;
    }

    bool operator==(const TapClaims&) const = default;
};

/// A place in the stream of input events. Destroying it waits for a handler that is running, and none runs after that;
/// its own handlers must not destroy it.
class EventTap : public Interface {
public:
    /// Main thread only.
    virtual void setClaims(TapClaims claims) = 0;
    /// Resumes a tap that the system has disabled. From `onDisabled`.
    virtual void enable() = 0;
};

enum class TapVerdict { pass, drop };

struct TapRequest {
    std::set<InputEvent::Type> types;
    TapClaims claims;
    /// Where the handlers run; null for the main thread. It outlives the tap.
    SerialQueue* thread = nullptr;
    /// May change the event's scroll axes in place.
    std::function<TapVerdict(InputEvent&)> onEvent;
    /// The system has stopped sending events to the tap, because it was slow or at the user's wish.
    std::function<void(EventTap&)> onDisabled;
};

/// The input of the whole desktop.
class InputEvents : public Interface {
public:
    /// The newest tap sees an event first. Null when the system refuses. Main thread only.
    [[nodiscard]] virtual std::unique_ptr<EventTap> makeTap(TapRequest request) = 0;

    /// Sends a key down or up as if it were typed with the event's `flags` held. Events arrive in the order of the
    /// calls, and may come by the taps again with their `sourceUserData`; one that cannot be made is skipped. It needs
    /// no tap, and neither runs nor waits for a handler. Any thread.
    virtual void post(const InputEvent& event) = 0;

    /// Whether the physical key is down, as of the event being handled. From a tap's handler.
    [[nodiscard]] virtual bool isKeyDown(KeyCode keyCode) const = 0;
};

} // namespace parvex::platform
