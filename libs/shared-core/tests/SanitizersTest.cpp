#include "libs/shared-core/Sanitizers.h"

#include <gtest/gtest.h>

namespace parvex {
namespace {

TEST(Sanitizers, MakeOneBoundedLine) {
    const struct {
        std::string_view text;
        std::int64_t limit;
        std::string_view expected;
    } rows[] = {
        {"", 9, " fallback\n"},
        {" \t\n", 9, " fallback\n"},
        {"   late", 2, " fallback\n"},
        {"a\r\n\r\nb", 3, "a b"},
        {"a \nb", 9, "a  b"},
        {"a\u2028\u200Bb", 9, "a b"},
        {"abc", -4, "a..."},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc..."},
        {"a  bcd", 3, "a..."},
        {"e\u0301e\u0301", 2, "e\u0301e\u0301"},
        {"a\xFF", 9, "a\uFFFD"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(sanitizedSingleLine(row.text, row.limit, " fallback\n"), row.expected) << row.text;
    }
    EXPECT_EQ(sanitizedErrorDescription("\n"), "macOS did not provide an error description.");
    EXPECT_EQ(sanitizedErrorDescription(std::string(501, 'x')), std::string(500, 'x') + "...");
}

TEST(Sanitizers, AllowOnlyTabAndReturnAmongControlCharacters) {
    EXPECT_FALSE(containsDisallowedControlCharacter("a\t\r\u200B"));
    EXPECT_TRUE(containsDisallowedControlCharacter("a\n"));
    EXPECT_TRUE(containsDisallowedControlCharacter("\x7F"));
}

} // namespace
} // namespace parvex
