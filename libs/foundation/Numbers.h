#pragma once

#include <cmath>
#include <concepts>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace parvex {

/// Like `std::clamp`, but NaN gives the lower bound.
template <class Number>
[[nodiscard]] constexpr Number clamped(Number value, Number lower, Number upper) {
    if (!(value > lower)) {
        return lower;
    }
    return value < upper ? value : upper;
}

/// The nearest integer, halves away from zero. Saturates; NaN gives 0.
template <std::integral Integer = int>
[[nodiscard]] Integer rounded(double value) {
    using Limits = std::numeric_limits<Integer>;
    const double whole = std::isnan(value) ? 0 : std::round(value);
    if (whole <= static_cast<double>(Limits::min())) {
        return Limits::min();
    }
    return whole >= static_cast<double>(Limits::max()) ? Limits::max() : static_cast<Integer>(whole);
}

template <std::integral Integer>
[[nodiscard]] constexpr std::optional<Integer> checkedSum(Integer left, std::type_identity_t<Integer> right) {
    Integer sum{};
    return __builtin_add_overflow(left, right, &sum) ? std::nullopt : std::optional(sum);
}

template <std::integral Integer>
[[nodiscard]] constexpr Integer saturatedSum(Integer left, std::type_identity_t<Integer> right) {
    using Limits = std::numeric_limits<Integer>;
    return checkedSum(left, right).value_or(right > 0 ? Limits::max() : Limits::min());
}

/// A stable sort that stays defined when `isBefore` compares with a tolerance and so is no strict weak order.
template <class Range, class Before>
void insertionSort(Range& items, Before isBefore) {
    for (auto next = std::begin(items); next != std::end(items); ++next) {
        for (auto place = next; place != std::begin(items) && isBefore(*place, *std::prev(place)); --place) {
            std::iter_swap(place, std::prev(place));
        }
    }
}

} // namespace parvex
