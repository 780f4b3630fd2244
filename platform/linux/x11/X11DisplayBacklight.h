#pragma once

#include "platform/api/DisplayBacklight.h"
#include "platform/linux/x11/BacklightClass.h"
#include "platform/linux/x11/Outputs.h"

namespace parvex::platform {

/// The output's "Backlight" property, or for a built-in display without one the kernel's device. Both report how they
/// fared, so both are the main path, and there is no fallback path.
class X11DisplayBacklight final : public DisplayBacklight {
public:
    X11DisplayBacklight(Outputs& outputs, BacklightClass panel)
        : outputs_(outputs), connection_(outputs.connection()), panel_(std::move(panel)) {}

    [[nodiscard]] Support support() const override;
    [[nodiscard]] bool canChange(DisplayId display) const override { return read(display).has_value(); }
    [[nodiscard]] std::optional<float> read(DisplayId display) const override;
    DisplayStatus write(DisplayId display, float level) override;

    void announceChange(DisplayId, double) override {}
    [[nodiscard]] std::optional<double> fallbackRead(DisplayId) const override { return std::nullopt; }
    void fallbackWrite(DisplayId, double) override {}

private:
    struct Property {
        xcb_atom_t name = XCB_NONE;
        double minimum = 0;
        double maximum = 0;
        double value = 0;
    };

    [[nodiscard]] std::optional<Property> propertyOf(DisplayId display) const;
    [[nodiscard]] bool isBuiltIn(DisplayId display) const;

    Outputs& outputs_;
    X11Connection& connection_;
    BacklightClass panel_;
};

} // namespace parvex::platform
