#pragma once

#include "libs/display-features/DisplayResolutionSize.h"
#include "libs/foundation/Enum.h"

#include <vector>

namespace parvex::displays {

/// Rates are in hertz. One that is not finite, or that rounds to less than 1, is unknown.
namespace DisplayRefreshRateFormatter {

[[nodiscard]] std::optional<std::int64_t> roundedRefreshRate(double rate);
/// "60 Hz", for people.
[[nodiscard]] std::string refreshRateLabel(double rate);
/// "60" or "unknown", for keys.
[[nodiscard]] std::string refreshRateToken(double rate);
/// Tells 60 from 59.94, and puts an unknown rate below all others.
[[nodiscard]] double refreshRateSortValue(double rate);

} // namespace DisplayRefreshRateFormatter

/// In the order in which modes of one size are listed.
enum class DisplayModeType { native, hiDPI, lowResolution, unknown };

constexpr auto rawValues(DisplayModeType /*type*/) {
    using enum DisplayModeType;
    return std::to_array<RawValue<DisplayModeType>>(
        {{native, "native"}, {hiDPI, "hiDPI"}, {lowResolution, "lowResolution"}, {unknown, "unknown"}});
}

/// Always English.
[[nodiscard]] std::string_view title(DisplayModeType type);

/// One mode of a display, as the system reports it.
struct DisplayModeDescriptor {
    DisplayResolutionSize logicalSize;
    DisplayResolutionSize pixelSize;
    DisplayResolutionSize nativeSize; ///< the display's
    double refreshRate = 0;
    std::uint32_t ioFlags = 0;
    bool isCurrent = false;
    bool isUsableForDesktop = false;

    [[nodiscard]] DisplayModeType modeType() const;

    bool operator==(const DisplayModeDescriptor&) const = default;

    static void members(auto& member) {
        member("logicalSize", &DisplayModeDescriptor::logicalSize);
        member("pixelSize", &DisplayModeDescriptor::pixelSize);
        member("nativeSize", &DisplayModeDescriptor::nativeSize);
        member("refreshRate", &DisplayModeDescriptor::refreshRate);
        member("ioFlags", &DisplayModeDescriptor::ioFlags);
        member("isCurrent", &DisplayModeDescriptor::isCurrent);
        member("isUsableForDesktop", &DisplayModeDescriptor::isUsableForDesktop);
    }
};

namespace DisplayModeClassifier {

[[nodiscard]] DisplayModeType classify(DisplayResolutionSize logicalSize, DisplayResolutionSize pixelSize,
                                       DisplayResolutionSize nativeSize);
/// The current mode first, then the larger, the sharper and the faster.
[[nodiscard]] bool isListedBefore(const DisplayModeDescriptor& left, const DisplayModeDescriptor& right);
[[nodiscard]] std::vector<DisplayModeDescriptor> sortedModes(std::vector<DisplayModeDescriptor> modes);

} // namespace DisplayModeClassifier

} // namespace parvex::displays
