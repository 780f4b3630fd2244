#pragma once

#include "platform/api/DisplayGamma.h"
#include "platform/linux/x11/Outputs.h"

namespace parvex::platform {

/// The gamma ramps of the outputs' controllers. The server keeps no ramp of its own to go back to, so `resetAll`
/// brings back those that we found.
class X11DisplayGamma final : public DisplayGamma {
public:
    explicit X11DisplayGamma(Outputs& outputs) : outputs_(outputs), connection_(outputs.connection()) {}

    [[nodiscard]] std::size_t capacity(DisplayId display) const override;
    [[nodiscard]] Reading read(DisplayId display, std::size_t sampleLimit) const override;
    DisplayStatus write(DisplayId display, const GammaTable& table) override;
    void resetAll() override;

private:
    [[nodiscard]] std::uint32_t controllerOf(DisplayId display) const;
    /// Empty when it has none.
    [[nodiscard]] GammaTable readRamps(std::uint32_t controller) const;
    bool writeRamps(std::uint32_t controller, const GammaTable& table);

    Outputs& outputs_;
    X11Connection& connection_;
    std::map<std::uint32_t, GammaTable> originals_; ///< by controller, while it shows another
};

} // namespace parvex::platform
