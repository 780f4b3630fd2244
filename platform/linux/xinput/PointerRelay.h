#pragma once

#include "platform/linux/xinput/RelayServices.h"

namespace parvex::platform {

/// Brings motion, buttons and scrolling to the taps. A grabbed mouse is cut off from the pointer, so all that it does
/// is then passed on through XTest. That lasts while a claimed button is down, and while a wheel that the taps slow
/// is being turned. A faster wheel needs no grab: the notches that are missing are added to its own.
class PointerRelay {
public:
    explicit PointerRelay(RelayServices services) : services_(std::move(services)) {}
    PointerRelay(const PointerRelay&) = delete;
    PointerRelay& operator=(const PointerRelay&) = delete;
    ~PointerRelay();

    void update(const std::vector<XInputDevice>& devices, const TapClaims& claims);
    /// While a claimed key is down, the buttons that taps hear of wait for the handlers too.
    void setClaimedKeyIsDown(bool isDown);
    /// For a mouse that was unplugged or switched off: its buttons go up.
    void forget(DeviceID mouse);

    /// What has gone to applications, unless it started a grab.
    void watchMotion(DeviceID device);
    void watchButton(DeviceID device, std::uint32_t physicalButton, Stroke stroke);
    /// What came through a grab.
    void handleMotion(const xcb_input_raw_motion_event_t& event);
    void handleButton(const xcb_input_button_press_event_t& event);

    [[nodiscard]] bool isHolding() const { return !slowed_.empty() || !pressed_.empty(); }

private:
    using Button = XInput::PassiveGrab;
    enum class Notch { heldBack, delivered };

    /// The part of a notch that a wheel is behind, or ahead, in the direction that it was last turned.
    struct Wheel {
        std::uint8_t button = 0;
        double owed = 0;
    };

    void updateGrabs();
    [[nodiscard]] std::uint8_t logicalButton(DeviceID device, std::uint32_t physicalButton) const;
    void press(Button button);
    void release(Button button);
    void scroll(Button button, Notch notch);
    void keepSlowing(DeviceID mouse);
    void stopSlowing(DeviceID mouse);
    [[nodiscard]] TapVerdict ask(Button button, Stroke stroke);
    void send(std::uint8_t button, Stroke stroke) const;

    RelayServices services_;
    std::map<DeviceID, int> buttonCountsByMouse_;
    TapClaims claims_;
    bool isClaimedKeyDown_ = false;
    std::set<Button> grabbed_;
    std::map<Button, TapVerdict> pressed_;            ///< through a grab; a release shares the fate of its press
    std::map<DeviceID, Timer> slowed_;                ///< no timer once only a drag is waited for
    std::map<DeviceID, std::array<Wheel, 2>> wheels_; ///< vertical and horizontal
    std::array<double, 2> unsentMotion_{};
};

} // namespace parvex::platform
