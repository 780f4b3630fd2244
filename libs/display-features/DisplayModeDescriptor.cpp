#include "libs/display-features/DisplayModeDescriptor.h"

#include "libs/shared-core/Localization.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include <fmt/format.h>

namespace parvex::displays {

namespace DisplayRefreshRateFormatter {

std::optional<std::int64_t> roundedRefreshRate(double rate) {
    constexpr double firstTooLarge = 0x1p63;
    const double whole = std::round(rate);
    return whole >= 1 && whole < firstTooLarge ? std::optional(static_cast<std::int64_t>(whole)) : std::nullopt;
}

std::string refreshRateLabel(double rate) {
    const auto whole = roundedRefreshRate(rate);
    return whole ? fmt::format("{} Hz", *whole) : localizedString("Unknown");
}

std::string refreshRateToken(double rate) {
    const auto whole = roundedRefreshRate(rate);
    return whole ? std::to_string(*whole) : "unknown";
}

double refreshRateSortValue(double rate) {
    return roundedRefreshRate(rate) ? rate : -std::numeric_limits<double>::infinity();
}

} // namespace DisplayRefreshRateFormatter

std::string_view title(DisplayModeType type) {
    switch (type) {
    case DisplayModeType::native: return "Native";
    case DisplayModeType::hiDPI: return "HiDPI";
    case DisplayModeType::lowResolution: return "Low Resolution";
    case DisplayModeType::unknown: break;
    }
    return "Unknown";
}

DisplayModeType DisplayModeDescriptor::modeType() const {
    return DisplayModeClassifier::classify(logicalSize, pixelSize, nativeSize);
}

namespace DisplayModeClassifier {

DisplayModeType classify(DisplayResolutionSize logicalSize, DisplayResolutionSize pixelSize,
                         DisplayResolutionSize nativeSize) {
    if (pixelSize == logicalSize) {
        return pixelSize == nativeSize ? DisplayModeType::native : DisplayModeType::lowResolution;
    }
    const bool hasMorePixels = pixelSize.width > logicalSize.width || pixelSize.height > logicalSize.height;
    return hasMorePixels ? DisplayModeType::hiDPI : DisplayModeType::unknown;
}

bool isListedBefore(const DisplayModeDescriptor& left, const DisplayModeDescriptor& right) {
    const auto largerFirst = [](const DisplayModeDescriptor& mode) {
        return std::tuple(mode.isCurrent, mode.logicalSize.area(), mode.logicalSize.width, mode.pixelSize.area());
    };
    const auto smallerFirst = [](const DisplayModeDescriptor& mode) {
        return std::tuple(mode.modeType(), -DisplayRefreshRateFormatter::refreshRateSortValue(mode.refreshRate),
                          mode.ioFlags);
    };
    const auto order = largerFirst(left) <=> largerFirst(right);
    return std::is_neq(order) ? std::is_gt(order) : smallerFirst(left) < smallerFirst(right);
}

std::vector<DisplayModeDescriptor> sortedModes(std::vector<DisplayModeDescriptor> modes) {
    std::ranges::stable_sort(modes, isListedBefore);
    return modes;
}

} // namespace DisplayModeClassifier

} // namespace parvex::displays
