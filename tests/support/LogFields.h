#pragma once

#include <map>
#include <string>
#include <string_view>

#include <gmock/gmock.h>

namespace parvex::test {

using LogFields = std::map<std::string, std::string, std::less<>>;

/// The `key=value` words of a log line, split at the first "="; a value in double quotes keeps its blanks and its
/// quotes. Words without "=" are left out.
[[nodiscard]] LogFields logFieldsOf(std::string_view line);

/// A log line that has at least these fields, each once and with this value, whatever else it holds: for tests that
/// are about some of a line's fields and should not break when another one changes. A key that the line holds twice,
/// as a nested record's may, never matches.
[[nodiscard]] testing::Matcher<const std::string&> HasFields(LogFields expected);

} // namespace parvex::test
