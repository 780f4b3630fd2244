#include "libs/foundation/Base64.h"
#include "libs/foundation/Uuid.h"

#include <gmock/gmock.h>

namespace parvex {
namespace {

using base64::Alphabet;

TEST(Bytes, ConvertsHexadecimalAndByteOrder) {
    const Bytes bytes{0x00, 0xAB, 0xFF, 0x10};
    EXPECT_EQ(hexEncoded(bytes), "00abff10");
    EXPECT_EQ(hexDecoded("00AbfF10"), bytes);
    for (const char* refused : {"a", "ag", "+1", "-1", " 1", "0x"}) {
        EXPECT_EQ(hexDecoded(refused), std::nullopt) << refused;
    }
    EXPECT_EQ(readBigEndian<std::uint32_t>(bytes), 0x00ABFF10);
    EXPECT_EQ(readLittleEndian<std::uint32_t>(bytes), 0x10FFAB00);
    Bytes written;
    appendBigEndian<std::uint32_t>(written, 0x00ABFF10);
    EXPECT_EQ(written, bytes);
}

TEST(Base64, GivesTheAnswersOfRfc4648) {
    constexpr std::array answers{"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy"};
    for (std::size_t size = 0; size < answers.size(); ++size) {
        const Bytes plain = toBytes(std::string_view("foobar", size));
        EXPECT_EQ(base64::encode(plain), answers[size]);
        EXPECT_EQ(base64::decode(answers[size]), plain);
    }
}

TEST(Base64, KeepsTheAlphabetsApart) {
    const Bytes bytes{0xFB, 0xFF};
    EXPECT_EQ(base64::encode(bytes), "+/8=");
    EXPECT_EQ(base64::encode(bytes, Alphabet::urlSafe), "-_8");
    EXPECT_EQ(base64::decode("-_8", Alphabet::urlSafe), bytes);
    EXPECT_EQ(base64::decode("-_8=", Alphabet::urlSafe), bytes);
    for (const char* refused : {"+/8=", "Z", "Zg=", "Zm9vY"}) {
        EXPECT_EQ(base64::decode(refused, Alphabet::urlSafe), std::nullopt) << refused;
    }
}

TEST(Base64, IgnoresNoCharacter) {
    for (const char* refused :
         {"-_8=", "Zg", "Zg=", "Z===", "====", "Zg==Zg==", "Zm9v\n", "Zm 9", "Z=9v", "Zm\xFFv", "Zm9v===="}) {
        EXPECT_EQ(base64::decode(refused), std::nullopt) << refused;
    }
}

/// Read both ways, the second in the text's own buffer with other characters before and after it: they must agree.
std::optional<Bytes> decodedEscapingSlashes(std::string_view text) {
    auto decoded = base64::decodeEscapingSlashes(text);
    for (const std::size_t before : {0, 1, 9}) {
        Bytes buffer(before, '{');
        append(buffer, asBytes(text));
        buffer.push_back('}');
        const bool isDecoded = base64::decodeEscapingSlashesInPlace(buffer, before, text.size());
        EXPECT_EQ(isDecoded, decoded.has_value()) << text.substr(0, 80) << " after " << before;
        if (isDecoded && decoded) {
            EXPECT_TRUE(buffer == *decoded) << text.substr(0, 80) << " after " << before;
        }
    }
    return decoded;
}

TEST(Base64, WritesAndReadsSlashesEscapedAsJsonMay) {
    // Every length up to and past a piece of the writer, with slashes in every place of a group and at the ends.
    Bytes bytes;
    for (std::size_t size = 0; size < 3 * 1024 + 9; ++size) {
        Bytes written;
        base64::appendEncodedEscapingSlashes(written, bytes);
        std::string expected;
        for (const char digit : base64::encode(bytes)) {
            expected += digit == '/' ? "\\/" : std::string(1, digit);
        }
        ASSERT_EQ(asText(written), expected) << size;
        ASSERT_EQ(decodedEscapingSlashes(asText(written)), bytes) << size;
        bytes.push_back(static_cast<std::uint8_t>(size % 7 == 0 ? 0xFF : size * 37));
    }
    // Past the pieces of the reader, with an escape cut by each of their ends.
    for (std::size_t slashes = 0; slashes < 6; ++slashes) {
        const std::string text =
            std::string(4096 - slashes, 'A') + "\\/\\/\\/\\/" + std::string(4096 + slashes, 'B') + "AA==";
        const auto decoded = decodedEscapingSlashes(text);
        ASSERT_TRUE(decoded) << slashes;
        EXPECT_EQ(base64::encode(*decoded),
                  std::string(4096 - slashes, 'A') + "////" + std::string(4096 + slashes, 'B') + "AA==");
    }
    EXPECT_EQ(decodedEscapingSlashes("+/8="), (Bytes{0xFB, 0xFF}));
    EXPECT_EQ(decodedEscapingSlashes("+\\/8="), (Bytes{0xFB, 0xFF}));
    EXPECT_EQ(decodedEscapingSlashes("\\/\\/\\/\\/"), (Bytes{0xFF, 0xFF, 0xFF}));
    for (const char* refused :
         {"+\\/8", "Zm\\9v", "+/8=\\", "\\+/8=", "+\\\\/8=", "Zm9v\n", "Zg=\\=", "Zm9vY", "Z==="}) {
        EXPECT_EQ(decodedEscapingSlashes(refused), std::nullopt) << refused;
    }
    // The same faults deep in a long text, after runs that hold no escape, and in every place of a run.
    const std::string run(64, 'A');
    for (const std::string fault : {"\\9", "\\\\/", "\n", "=", "\\"}) {
        for (std::size_t place = 0; place < 9; ++place) {
            const std::string refused = run + run.substr(0, place) + fault + run;
            EXPECT_EQ(decodedEscapingSlashes(refused), std::nullopt) << refused;
        }
    }
}

TEST(Base64, TellsEscapesOfSlashesFromAllOthersWhereverTheyLie) {
    EXPECT_TRUE(base64::escapesOnlySlashes(""));
    EXPECT_TRUE(base64::escapesOnlySlashes("/\\//"));
    // At every place of two blocks, the last character of one beside the first of the next among them.
    const std::string run(40, 'A');
    for (std::size_t place = 0; place <= run.size(); ++place) {
        const auto with = [&](std::string_view escape) { return std::string(run).insert(place, escape); };
        EXPECT_TRUE(base64::escapesOnlySlashes(with("\\/"))) << place;
        EXPECT_TRUE(base64::escapesOnlySlashes(with("\\/\\/"))) << place;
        for (const char* other : {"\\n", "\\\\", "\\\\/", "\\u002f", "\\\"", "\\"}) {
            EXPECT_FALSE(base64::escapesOnlySlashes(with(other))) << place << " " << other;
        }
    }
}

TEST(Uuid, ReadsEitherCaseAndWritesUpperCase) {
    const auto uuid = Uuid::parse("e621e1f8-C36C-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(uuid);
    EXPECT_EQ(uuid->bytes.front(), 0xE6);
    EXPECT_EQ(uuid->text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    for (const char* refused : {"", "e621e1f8c36c495a93fc0c247a3e6e5f", "e621e1f-8c36c-495a-93fc-0c247a3e6e5f",
                                "e621e1f8-c36c-495a-93fc-0c247a3e6e--", "g621e1f8-c36c-495a-93fc-0c247a3e6e5f"}) {
        EXPECT_FALSE(Uuid::parse(refused)) << refused;
    }
}

TEST(Uuid, RandomOnesAreVersion4AndDiffer) {
    std::set<std::string> texts;
    for (int count = 0; count < 64; ++count) {
        texts.insert(Uuid::random().text());
    }
    EXPECT_EQ(texts.size(), 64);
    EXPECT_THAT(texts, testing::Each(testing::MatchesRegex(".{14}4.{4}[89AB].{16}")));
}

} // namespace
} // namespace parvex
