#include "libs/foundation/Text.h"

#include <random>

#include <gmock/gmock.h>

namespace parvex::text {
namespace {

using testing::ElementsAre;

TEST(Text, TellsTheKindsOfControlApart) {
    EXPECT_TRUE(containsAny("a\x7F", isAsciiControl));
    EXPECT_FALSE(containsAny("\u0085\u200B", isAsciiControl));
    EXPECT_EQ(keeping("a\u0085\u200B\u2028", isControlOrFormat), "\u0085\u200B");
    EXPECT_EQ(keeping("a\u200B\u2028", isControlOrNewline), "\u200B\u2028");
    EXPECT_EQ(keeping("e\u0301-7 日_", isAlphanumeric), "e\u03017日");
}

TEST(Text, RefusesBrokenUtf8AndNeverRewritesIt) {
    EXPECT_TRUE(isValidUtf8("aé日\U0010FFFF\uFFFD"));
    for (const std::string broken : {"\x80", "\xC0\xAF", "\xE6\x97", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
        EXPECT_FALSE(isValidUtf8(broken));
        EXPECT_FALSE(isValidUtf8("some " + broken + " longer text"));
        EXPECT_EQ(foldedKey("É" + broken + "Z"), "é" + broken + "z");
        EXPECT_EQ(trimmed(" " + broken + " "), broken);
    }
    EXPECT_EQ(scalars("a\xFF😀"), U"a\uFFFD😀");
    EXPECT_EQ(fromScalars(U"aé日😀" + std::u32string(1, 0xD800)), "aé日😀\uFFFD");
}

TEST(Text, TrimsUnicodeWhiteSpace) {
    EXPECT_EQ(trimmed("\u00A0\t a b\u3000\u2028\r\n"), "a b");
    EXPECT_EQ(trimmed(" a\n ", isWhiteSpace), "a\n");
    EXPECT_EQ(trimmed("à"), "à"); // ends in the same byte as U+00A0
    EXPECT_TRUE(isBlank("\u2003\n"));
    EXPECT_FALSE(isBlank("\u200B"));
}

TEST(Text, CountsAndCutsByGraphemeClusters) {
    const std::string family = "👨\u200D👩\u200D👧";
    const std::string mixed = "e\u0301\r\n" + family + "🇩🇪";
    EXPECT_THAT(characters(mixed), ElementsAre("e\u0301", "\r\n", family, "🇩🇪"));
    EXPECT_EQ(characterCount("a\r\n\n\r"), 4);
    EXPECT_EQ(prefixCharacters(mixed, 0), "");
    EXPECT_EQ(prefixCharacters(mixed, 2), "e\u0301\r\n");
    EXPECT_EQ(prefixCharacters(mixed, 5), mixed);
    EXPECT_EQ(suffixCharacters(mixed, 2), family + "🇩🇪");
    EXPECT_EQ(suffixCharacters(mixed, 0), "");
}

TEST(Text, CutsBytesAtAScalarBoundary) {
    for (std::size_t limit = 1; limit < 5; ++limit) {
        EXPECT_EQ(prefixBytes("a😀b", limit), "a");
    }
    EXPECT_EQ(prefixBytes("a😀b", 5), "a😀");
    EXPECT_EQ(prefixBytes("é", 0), "");
}

TEST(Text, FoldsByComposingAndLowerCasing) {
    EXPECT_EQ(foldedKey("@AZ[`az{"), "@az[`az{");
    EXPECT_EQ(foldedKey("CAFE\u0301"), "café");
    EXPECT_NE(foldedKey("Straße"), foldedKey("STRASSE"));
    EXPECT_EQ(uppercased("@AZ[`az{"), "@AZ[`AZ{");
    EXPECT_EQ(uppercased("straße"), "STRASSE");
}

TEST(Text, CollatesForPeople) {
    EXPECT_TRUE(std::is_lt(collate("apple", "Zebra", Collation::caseInsensitive)));
    EXPECT_TRUE(std::is_lt(collate("Éclair", "fig", Collation::caseInsensitive)));
    EXPECT_TRUE(std::is_eq(collate("ABC", "abc", Collation::caseInsensitive)));
    EXPECT_TRUE(std::is_gt(collate("a 2", "a 10", Collation::caseInsensitive)));
    EXPECT_TRUE(std::is_lt(collate("a 2", "A 10", Collation::standard)));
}

TEST(Text, ACollationKeyOrdersAsTheCollationDoes) {
    const std::vector<std::string> texts{"",          "a",      "A",      "a 2",     "A 10",  "a 010", "a10b",
                                         "Éclair",    "eclair", "éclair", "fig",     "Zebra", "日本",  "x/y",
                                         "x 9/1.txt", "x 10",   "straße", "STRASSE", "😀",    " "};
    for (const Collation collation : {Collation::caseInsensitive, Collation::standard}) {
        for (const std::string& left : texts) {
            for (const std::string& right : texts) {
                EXPECT_EQ(collationKey(left, collation) <=> collationKey(right, collation),
                          collate(left, right, collation))
                    << left << " against " << right;
            }
        }
    }
}

TEST(Text, TheKeysOfManyTextsOrderAsTheCollationDoes) {
    // Printable ASCII alone is keyed from the collator's table; a set with any other text by the collator itself.
    std::vector<std::string> texts{"",     "a",    "A",   "a 2", "A 10", "a 010", "a10b", "x/y",     "x 9/1.txt",
                                   "x 10", "x 9a", "0",   "00",  "007",  "7",     "07 b", "~",       " ",
                                   "a.b",  "a-b",  "a_b", "ab",  "a/",   "a/b c", "a b",  "x999999", "x0000000000001"};
    std::mt19937 random(22);
    constexpr std::string_view often = "0123456789 /.-_aAzZ";
    const auto piece = [&] {
        std::string text(random() % 7, ' ');
        for (char& character : text) {
            character = random() % 2 == 0 ? often[random() % often.size()] : static_cast<char>(' ' + random() % 95);
        }
        return text;
    };
    // No run of more than six digits, which only the collator keys.
    for (int count = 0; count < 200; ++count) {
        texts.push_back(piece() + often[10 + random() % 9] + piece());
    }
    // Numbers too long for the table, in printable ASCII alone and beside other texts: either way the collator keys
    // the whole set.
    const std::vector<std::vector<std::string>> additions{
        {},
        {"x1000000", "x" + std::string(255, '1'), "x" + std::string(300, '9'), "x2" + std::string(299, '0') + " a"},
        {"\u00C9clair", "eclair", "x1000000", std::string(255, '9'), "tab\t"}};
    for (const Collation collation : {Collation::caseInsensitive, Collation::standard}) {
        for (const std::vector<std::string>& addition : additions) {
            std::vector<std::string_view> set(texts.begin(), texts.end());
            set.insert(set.end(), addition.begin(), addition.end());
            const CollationKeys keys(set, collation);
            std::vector<std::string> misordered;
            for (std::size_t left = 0; left < set.size(); ++left) {
                for (std::size_t right = 0; right < set.size(); ++right) {
                    if ((keys[left] <=> keys[right]) != collate(set[left], set[right], collation)) {
                        misordered.push_back(std::string(set[left]) + " against " + std::string(set[right]));
                    }
                }
            }
            EXPECT_THAT(misordered, testing::IsEmpty()) << addition.size();
        }
    }
}

TEST(Text, SplitsJoinsReplacesAndQuotes) {
    EXPECT_THAT(split(",a,,b,", ',', EmptyPieces::keep), ElementsAre("", "a", "", "b", ""));
    EXPECT_THAT(split(",a,,b,", ',', EmptyPieces::drop), ElementsAre("a", "b"));
    EXPECT_EQ(joined(std::vector<std::string>{"", "a", ""}, ", "), ", a, ");
    EXPECT_EQ(replacingAll("aXaa", "a", "aa"), "aaXaaaa");
    EXPECT_EQ(replacingAll("abc", "", "x"), "abc");
    EXPECT_EQ(shellQuoted("it's $HOME"), R"('it'\''s $HOME')");
}

TEST(Text, ParsesOnlyWholeNumbers) {
    EXPECT_EQ(parseInteger("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(parseInteger("+fF", 16), 255);
    EXPECT_EQ(parseReal("-1.5e2"), -150.0);
    for (const char* refused : {"", "+", "+-1", " 1", "1 ", "1.0", "0x1", "9223372036854775808"}) {
        EXPECT_EQ(parseInteger(refused), std::nullopt) << refused;
    }
    for (const char* refused : {"", "1,5", "1e999", "nan", "inf"}) {
        EXPECT_EQ(parseReal(refused), std::nullopt) << refused;
    }
}

} // namespace
} // namespace parvex::text
