#pragma once

#include <cstdint>
#include <string_view>

namespace parvex::windows {

/// The last four bytes of the text as a number, the first of them highest.
[[nodiscard]] constexpr std::uint32_t fourCharCode(std::string_view text) {
    std::uint32_t code = 0;
    for (const char byte : text) {
        code = code << 8 | static_cast<unsigned char>(byte);
    }
    return code;
}

} // namespace parvex::windows
