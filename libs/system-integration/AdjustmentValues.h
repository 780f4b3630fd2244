#pragma once

#include <optional>

// Brightness is a fraction of 1. Contrast is a gain around 1, which is shown as a percentage of its range.

namespace parvex::displays {

inline constexpr double minimumGammaValue = 0.3;
inline constexpr double maximumGammaValue = 1.7;

[[nodiscard]] double clampedUnitValue(double value);
[[nodiscard]] int unitPercent(double value);

[[nodiscard]] double clampedGammaValue(double value);
[[nodiscard]] int gammaPercent(double value);
[[nodiscard]] double gammaValueFromPercent(double percent);

/// An entry of a transfer table under both factors.
[[nodiscard]] double adjustedTransferValue(double entry, double brightness, double contrast);

/// Whether a backlight has reached its target; nothing when there is no reading to tell by.
[[nodiscard]] std::optional<bool> isApproximatelyEqual(std::optional<float> reading, float target);

} // namespace parvex::displays
