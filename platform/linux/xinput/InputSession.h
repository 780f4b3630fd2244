#pragma once

#include "platform/api/SystemLog.h"
#include "platform/linux/xinput/InputGuard.h"
#include "platform/linux/xinput/KeyboardRelay.h"
#include "platform/linux/xinput/PointerRelay.h"

namespace parvex::platform {

/// The connection on which input is watched, grabbed and sent. It asks the server for just what the taps demand.
/// For the thread of its run loop only.
class InputSession {
public:
    struct Surroundings {
        RunLoop& runLoop;
        TapChain& taps;
        /// Hands over the events that were posted since it was last called.
        std::function<std::vector<InputEvent>()> takePosted;
        Path guardProgram;
        Logger log;
    };

    /// Null without a server that has XInput 2, XKB and XTest.
    [[nodiscard]] static std::unique_ptr<InputSession> open(Surroundings surroundings);

    void followDemand();
    /// After the taps have changed as they were when the events were posted.
    void sendPosted();

private:
    InputSession(Surroundings surroundings, std::unique_ptr<X11Connection> connection, XInput xinput);

    void handle(const xcb_ge_generic_event_t& event);
    void watch(const xcb_input_raw_key_press_event_t& event);
    void followHierarchy(const xcb_input_hierarchy_event_t& event);
    void readDevices();
    void typePosted();
    void finishStep();
    void updateGuard();

    Surroundings surroundings_;
    std::unique_ptr<X11Connection> connection_;
    XInput xinput_;
    std::optional<InputGuard> guard_;
    bool isGuardWanted_ = false;
    /// Ends after the members below, so that the releases which they send as they go arrive.
    Subscription finalRoundTrip_;
    KeyOutput keys_{*connection_};
    RelayServices relayServices_{
        xinput_, surroundings_.taps, keys_, [this] { typePosted(); }, surroundings_.runLoop, [this] { finishStep(); }};
    KeyboardRelay keyboards_{relayServices_};
    PointerRelay mice_{relayServices_};
    std::vector<XInputDevice> devices_;
    TapClaims claims_;
    std::uint64_t followedChange_ = 0;
    Subscription observer_;
};

} // namespace parvex::platform
