#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace parvex {

[[nodiscard]] bool containsControlOrNewlineCharacters(std::string_view text);
/// A scalar below 32 or equal to 127, other than tab and carriage return.
[[nodiscard]] bool containsDisallowedControlCharacter(std::string_view text);

/// At most `limit` characters, with one blank for each run of control characters and line breaks. Always UTF-8.
[[nodiscard]] std::string singleLine(std::string_view text, std::size_t limit);

/// One trimmed line of at most `limit` characters from any outside text. A run of control characters and line breaks
/// becomes one blank, "..." marks a cut, and the fallback stands for an empty result.
[[nodiscard]] std::string sanitizedSingleLine(std::string_view text, std::int64_t limit, std::string_view fallback);
[[nodiscard]] std::string sanitizedErrorDescription(std::string_view description);

} // namespace parvex
