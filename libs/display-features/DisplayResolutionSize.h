#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parvex::displays {

/// In pixels or in points, as the context says. Ordered by area, then width, then height.
struct DisplayResolutionSize {
    std::int64_t width = 0;
    std::int64_t height = 0;

    /// The largest integer when the product overflows.
    [[nodiscard]] std::int64_t area() const;
    /// The backing size of a HiDPI mode of this logical size. Saturates.
    [[nodiscard]] DisplayResolutionSize doubled() const;
    [[nodiscard]] DisplayResolutionSize halved() const { return {width / 2, height / 2}; }
    /// "3840x2160".
    [[nodiscard]] std::string text() const;

    bool operator==(const DisplayResolutionSize&) const = default;
    std::strong_ordering operator<=>(const DisplayResolutionSize& other) const;

    static void members(auto& member) {
        member("width", &DisplayResolutionSize::width);
        member("height", &DisplayResolutionSize::height);
    }
};

/// Two positive numbers around an "x" or a "×", with white space anywhere.
[[nodiscard]] std::optional<DisplayResolutionSize> parseResolutionSize(std::string_view input);
/// The order in which people are shown sizes: the wider first, then the taller.
[[nodiscard]] bool isWiderOrTaller(DisplayResolutionSize left, DisplayResolutionSize right);

/// Made in lowest terms; one that was read from JSON stays as it was written.
struct DisplayAspectRatio {
    DisplayAspectRatio() = default;
    DisplayAspectRatio(std::int64_t firstTerm, std::int64_t secondTerm);
    explicit DisplayAspectRatio(DisplayResolutionSize size) : DisplayAspectRatio(size.width, size.height) {}

    /// "16:9".
    [[nodiscard]] std::string text() const;

    bool operator==(const DisplayAspectRatio&) const = default;

    static void members(auto& member) {
        member("width", &DisplayAspectRatio::width);
        member("height", &DisplayAspectRatio::height);
    }

    std::int64_t width = 0;
    std::int64_t height = 0;
};

/// The familiar ratio that the size comes close to (16:9 for 1366x768), or else its own.
[[nodiscard]] DisplayAspectRatio commonAspectRatio(DisplayResolutionSize size);

} // namespace parvex::displays
