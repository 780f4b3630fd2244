#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace parvex {

template <class Enum>
struct RawValue {
    Enum value;
    std::string_view text;
};

/// An enumeration with a table of texts, found beside it (as a friend, for a nested one):
///
///     constexpr auto rawValues(Side) {
///         return std::to_array<RawValue<Side>>({{Side::left, "left"}, {Side::right, "right"}});
///     }
template <class Enum>
concept NamedEnum = std::is_enum_v<Enum> && requires { rawValues(Enum{}); };

template <NamedEnum Enum>
[[nodiscard]] constexpr std::string_view rawValue(Enum value) {
    for (const auto& row : rawValues(Enum{})) {
        if (row.value == value) {
            return row.text;
        }
    }
    return {};
}

template <NamedEnum Enum>
[[nodiscard]] constexpr std::optional<Enum> fromRawValue(std::string_view text) {
    for (const auto& row : rawValues(Enum{})) {
        if (row.text == text) {
            return row.value;
        }
    }
    return std::nullopt;
}

/// Every case, in the order of the table.
template <NamedEnum Enum>
[[nodiscard]] constexpr auto allCases() {
    constexpr auto table = rawValues(Enum{});
    std::array<Enum, table.size()> cases{};
    for (std::size_t index = 0; index < table.size(); ++index) {
        cases[index] = table[index].value;
    }
    return cases;
}

} // namespace parvex
