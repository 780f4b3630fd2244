#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace parvex {

using StringTable = std::map<std::string, std::string, std::less<>>;

/// Reads a ".strings" file in UTF-8: entries of the form `"key" = "text";` or `"key";`, comments as in C++, and the
/// escapes \n, \r, \t, \", \\ and \U0000. Of two entries with one key the later holds. Nothing for a damaged file.
[[nodiscard]] std::optional<StringTable> parseStringTable(std::string_view contents);

} // namespace parvex
