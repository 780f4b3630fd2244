#pragma once

#include <string>
#include <string_view>

namespace parvex::displays {

/// Trimmed, within the limit, and with one space for each run of control characters. The fallback when that is empty.
[[nodiscard]] std::string sanitizedText(std::string_view input, std::size_t maximumBytes, std::string_view fallback);

} // namespace parvex::displays
