#include "libs/display-features/DisplayResolutionSize.h"

#include "libs/foundation/Numbers.h"
#include "libs/foundation/Text.h"

#include <array>
#include <cmath>
#include <numeric>
#include <tuple>

#include <fmt/format.h>

namespace parvex::displays {

namespace {

constexpr std::size_t maximumSizeTextBytes = 64;
constexpr double aspectTolerance = 0.012;

/// The first that is close enough wins.
constexpr auto commonAspectRatios = std::to_array<DisplayResolutionSize>({{16, 9},
                                                                          {16, 10},
                                                                          {8, 5},
                                                                          {4, 3},
                                                                          {5, 4},
                                                                          {3, 2},
                                                                          {5, 3},
                                                                          {21, 9},
                                                                          {20, 13},
                                                                          {2, 1},
                                                                          {1, 1},
                                                                          {3, 4},
                                                                          {9, 16},
                                                                          {10, 16}});

double quotient(DisplayResolutionSize size) {
    return static_cast<double>(size.width) / static_cast<double>(size.height);
}

/// Unsigned, since the smallest integer has no opposite.
std::uint64_t magnitude(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

std::int64_t divided(std::int64_t value, std::uint64_t divisor) {
    const std::uint64_t result = magnitude(value) / divisor;
    return static_cast<std::int64_t>(value < 0 ? 0 - result : result);
}

std::optional<std::int64_t> parseSide(std::string_view digits) {
    const auto side = text::keeping(digits, text::isAsciiDigit) == digits ? text::parseInteger(digits) : std::nullopt;
    return side >= 1 ? side : std::nullopt;
}

} // namespace

std::int64_t DisplayResolutionSize::area() const {
    std::int64_t product = 0;
    return __builtin_mul_overflow(width, height, &product) ? std::numeric_limits<std::int64_t>::max() : product;
}

DisplayResolutionSize DisplayResolutionSize::doubled() const {
    return {saturatedSum(width, width), saturatedSum(height, height)};
}

std::string DisplayResolutionSize::text() const {
    return fmt::format("{}x{}", width, height);
}

std::strong_ordering DisplayResolutionSize::operator<=>(const DisplayResolutionSize& other) const {
    return std::tuple(area(), width, height) <=> std::tuple(other.area(), other.width, other.height);
}

std::optional<DisplayResolutionSize> parseResolutionSize(std::string_view input) {
    if (input.size() > maximumSizeTextBytes) {
        return std::nullopt;
    }
    const auto isVisible = [](char32_t scalar) { return !text::isWhiteSpaceOrNewline(scalar); };
    const std::string compact = text::replacingAll(text::keeping(text::lowercased(input), isVisible), "×", "x");
    const auto pieces = text::split(compact, 'x', text::EmptyPieces::keep);
    if (pieces.size() != 2) {
        return std::nullopt;
    }
    const auto width = parseSide(pieces[0]);
    const auto height = parseSide(pieces[1]);
    return width && height ? std::optional(DisplayResolutionSize{*width, *height}) : std::nullopt;
}

bool isWiderOrTaller(DisplayResolutionSize left, DisplayResolutionSize right) {
    return std::pair(left.width, left.height) > std::pair(right.width, right.height);
}

DisplayAspectRatio::DisplayAspectRatio(std::int64_t firstTerm, std::int64_t secondTerm) {
    if (const std::uint64_t divisor = std::gcd(magnitude(firstTerm), magnitude(secondTerm)); divisor != 0) {
        width = divided(firstTerm, divisor);
        height = divided(secondTerm, divisor);
    }
}

std::string DisplayAspectRatio::text() const {
    return fmt::format("{}:{}", width, height);
}

DisplayAspectRatio commonAspectRatio(DisplayResolutionSize size) {
    if (size.width >= 1 && size.height >= 1) {
        for (const DisplayResolutionSize common : commonAspectRatios) {
            if (std::abs(quotient(common) - quotient(size)) <= aspectTolerance) {
                return DisplayAspectRatio(common);
            }
        }
    }
    return DisplayAspectRatio(size);
}

} // namespace parvex::displays
