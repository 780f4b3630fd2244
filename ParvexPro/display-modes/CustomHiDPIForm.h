#pragma once

#include "ParvexPro/display-modes/PresetStanding.h"

namespace parvex::displays {

struct AspectChoice {
    std::string title;
    std::optional<DisplayAspectRatio> ratio; ///< absent for "Other"
};

[[nodiscard]] std::vector<AspectChoice> customHiDPIAspectChoices();

/// The side that keeps the proportion; nothing when either side would lie outside 1 to 8192.
[[nodiscard]] std::optional<std::int64_t> companionSideLength(std::int64_t side, std::int64_t numerator,
                                                              std::int64_t denominator);
/// A positive number of at most four digits.
[[nodiscard]] std::optional<std::int64_t> parseCustomHiDPISizeField(std::string_view field);

/// What is typed for a custom HiDPI size. While a ratio is chosen, each side follows the other.
class CustomHiDPIForm {
public:
    struct Status {
        std::string aspect;
        std::string backing;
        std::string text;
        std::optional<HiDPIPresetCandidate> candidate; ///< absent while the text says what is wrong
    };

    [[nodiscard]] const std::string& customHiDPIWidthText() const { return widthText_; }
    [[nodiscard]] const std::string& customHiDPIHeightText() const { return heightText_; }

    void setWidthText(std::string text);
    void setHeightText(std::string text);
    void setAspectRatio(std::optional<DisplayAspectRatio> ratio);

    /// There is no standing while no display is selected.
    [[nodiscard]] Status status(const std::optional<PresetStanding>& standing) const;

private:
    std::string widthText_;
    std::string heightText_;
    std::optional<DisplayAspectRatio> ratio_ = customHiDPIAspectChoices().front().ratio;
};

} // namespace parvex::displays
