#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parvex {

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    /// Version 4, from the system's random source.
    [[nodiscard]] static Uuid random();
    /// The hyphenated form of 36 characters, in either case.
    [[nodiscard]] static std::optional<Uuid> parse(std::string_view text);
    /// Hyphenated and upper case.
    [[nodiscard]] std::string text() const;

    auto operator<=>(const Uuid&) const = default;
};

} // namespace parvex
