#include "libs/foundation/LineCleaning.h"

#include <gtest/gtest.h>

namespace parvex::text {
namespace {

TEST(WordsWithinBytes, KeepWholeScalarsAndOneBlankBetweenWords) {
    const struct {
        std::string_view text;
        std::size_t maximumBytes;
        std::string_view expected;
    } rows[] = {
        {"", 9, "fallback"},
        {" \t\r\n ", 9, "fallback"},
        {"abc", 0, "fallback"},
        {"\x01\u200B a \x7F", 9, "a"},
        {"a\x01\u200Bb", 9, "a b"},
        {"a \x01 b", 9, "a  b"},
        {"a \x01"
         "b",
         9, "a b"},
        {"a\r\nb", 9, "a b"},
        {"a\u2028b\u00A0c", 9, "a\u2028b\u00A0c"},
        {"a\x01"
         "b",
         1, "a"},
        {"a\x01"
         "b",
         2, "a"},
        {"a\x01"
         "b",
         3, "a b"},
        {"a\u00E9b", 2, "a"},
        {"a\u00E9b", 3, "a\u00E9"},
        {"e\u0301", 1, "e"},
        {"a\xFF", 3, "a"},
        {"a\xFF", 4, "a\uFFFD"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(wordsWithinBytes(row.text, row.maximumBytes, "fallback"), row.expected)
            << row.text << " within " << row.maximumBytes;
    }
}

} // namespace
} // namespace parvex::text
