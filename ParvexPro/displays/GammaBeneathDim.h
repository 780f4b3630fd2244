#pragma once

#include "ParvexPro/displays/TemporaryDim.h"

namespace parvex::displays {

/// The gamma tables as the sliders see them. For a dimmed display that is the table which the key press will bring
/// back, so that black is never taken for a display's own curve, and the end of a dim undoes no change made meanwhile.
class GammaBeneathDim final : public platform::DisplayGamma {
public:
    GammaBeneathDim(platform::DisplayGamma& gamma, TemporaryDim& dim) : gamma_(gamma), dim_(dim) {}

    [[nodiscard]] std::size_t capacity(DisplayId display) const override { return gamma_.capacity(display); }
    [[nodiscard]] Reading read(DisplayId display, std::size_t sampleLimit) const override;
    platform::DisplayStatus write(DisplayId display, const platform::GammaTable& table) override;
    void resetAll() override { gamma_.resetAll(); }

private:
    platform::DisplayGamma& gamma_;
    TemporaryDim& dim_;
};

} // namespace parvex::displays
