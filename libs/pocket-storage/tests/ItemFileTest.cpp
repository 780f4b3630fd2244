#include "libs/pocket-storage/ItemFile.h"

#include "libs/foundation/Json.h"
#include "libs/pocket-storage/tests/VaultFixture.h"

namespace parvex::pocket {
namespace {

using ItemFileTest = PocketFixture;

/// Large enough that its text is taken out before the JSON is read, and full of slashes once encoded.
Bytes largeData(std::uint8_t filler) {
    return Bytes(100'000, filler);
}

SecurePocketEncryptedItem largeItem() {
    SecurePocketEncryptedItem item{.id = Uuid::random(), .encryptedManifest = largeData(0xff)};
    item.encryptedPayloads.push_back({"payload-0000", largeData(0xfe), 99'972, 100'000});
    item.encryptedPayloads.push_back({"payload-0001", toBytes("small"), 0, 5});
    item.encryptedPayloads.push_back({"payload-0002", largeData(0xfd), 99'972, 100'000});
    return item;
}

/// Built anew rather than replaced in place, which would move the rest of a text of many matches each time.
std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t done = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, done)) {
        result.append(text.substr(done, at - done)).append(to);
        done = at + from.size();
    }
    return result.append(text.substr(done));
}

TEST_F(ItemFileTest, ReadsWhatItWritesAndWhatAnyJsonWriterMightHaveWritten) {
    SecurePocketEncryptedItem item = largeItem();
    const SecurePocketEncryptedItem copy = item;
    const std::string written(asText(encodeItemFile(item)));
    EXPECT_EQ(item, copy);
    EXPECT_EQ(written, asText(json::encode(copy, pocketCoding)));

    const std::string unescapedSlashes = replaced(written, "\\/", "/");
    const std::string otherEscapes = replaced(written, "\\/", "\\u002f");
    const std::string spacedAndReordered =
        replaced(replaced(written, "{\"ciphertext\":", "{ \"extra\" : [\"\\\"\"] , \"ciphertext\" :\n"), ",", " , ");
    for (const std::string& text : {written, unescapedSlashes, otherEscapes, spacedAndReordered}) {
        EXPECT_EQ(decodeItemFile(toBytes(text)), copy);
    }
}

// The text is that of the JSON encoder whatever the data's sizes, also where their Base64 ends at the edge of a piece
// encoded at once, and the bound is never below it.
TEST_F(ItemFileTest, WritesWhatTheJsonEncoderWritesForEveryShape) {
    constexpr std::size_t piece = 3 * 16 * 1024;
    const auto data = [](std::size_t size) {
        Bytes bytes(size);
        for (std::size_t at = 0; at < size; ++at) {
            bytes[at] = static_cast<std::uint8_t>(at * 7 + 0xfb);
        }
        return bytes;
    };
    // A payload whose id reads like the member that its data goes into.
    SecurePocketEncryptedItem tricky{.id = Uuid::random(), .encryptedManifest = data(5)};
    tricky.encryptedPayloads.push_back({R"("ciphertext":"" \/)", data(4), 0, 4});
    std::vector<SecurePocketEncryptedItem> items{{.id = Uuid::random()}, tricky};
    for (const std::size_t size :
         {0UL, 1UL, 2UL, 3UL, piece - 1, piece, piece + 1, piece + 2, 2 * piece, 2 * piece + 1}) {
        SecurePocketEncryptedItem item{.id = Uuid::random(), .encryptedManifest = data(size)};
        item.encryptedPayloads.push_back({"payload-0000", data(size), 0, std::ssize(data(size))});
        item.encryptedPayloads.push_back({"payload-0001", {}, 0, 0});
        items.push_back(item);
    }
    SecurePocketEncryptedItem many{.id = Uuid::random(), .encryptedManifest = data(40)};
    for (std::size_t position = 0; position < 1000; ++position) {
        many.encryptedPayloads.push_back({fmt::format("payload-{:04}", position), data(position % 130), 1, 2});
    }
    items.push_back(many);
    for (const SecurePocketEncryptedItem& item : items) {
        const Bytes expected = json::encode(item, pocketCoding);
        EXPECT_EQ(asText(encodeItemFile(item)), asText(expected)) << item.encryptedManifest.size();
        EXPECT_GE(ItemFileWriter(item).sizeBound(), std::ssize(expected));
    }
}

TEST_F(ItemFileTest, RefusesWhatTheJsonReaderRefuses) {
    SecurePocketEncryptedItem item = largeItem();
    const std::string written(asText(encodeItemFile(item)));
    const std::string notBase64 = replaced(written, "\\/", "!");
    const std::string twoManifests = replaced(written, "\"id\":\"" + item.id.text() + "\"",
                                              "\"id\":\"" + item.id.text() + "\",\"encryptedManifest\":\"\"");
    const std::string cutShort = written.substr(0, written.size() / 2);
    for (const std::string& text : {notBase64, twoManifests, cutShort}) {
        EXPECT_THROW(std::ignore = decodeItemFile(toBytes(text)), CodingError) << text.substr(0, 80);
    }
}

/// Bytes whose Base64 has slashes at irregular places, and a run of them: the same in every run of the test.
Bytes slashyData(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    for (std::size_t at = 0; at < size; ++at) {
        seed = seed * 1'103'515'245 + 12'345;
        bytes[at] = at % 1000 < 30 ? 0xFF : static_cast<std::uint8_t>(seed >> 16);
    }
    return bytes;
}

SecurePocketEncryptedItem itemOfSizes(std::size_t manifestSize, std::initializer_list<std::size_t> payloadSizes) {
    SecurePocketEncryptedItem item{.id = Uuid::random(), .encryptedManifest = slashyData(manifestSize, 1)};
    for (const std::size_t size : payloadSizes) {
        const auto seed = static_cast<std::uint32_t>(item.encryptedPayloads.size() + 2);
        item.encryptedPayloads.push_back({"payload-" + std::to_string(seed), slashyData(size, seed),
                                          static_cast<std::int64_t>(size), static_cast<std::int64_t>(size)});
    }
    return item;
}

TEST_F(ItemFileTest, TakesEachLargeDatumWhereverItLies) {
    // The longest datum may be the manifest, a payload among others, the last one, or one of two as long.
    for (const SecurePocketEncryptedItem& copy :
         {itemOfSizes(300'001, {5'000, 200'002}), itemOfSizes(6'000, {5'000, 300'001, 200'002, 7}),
          itemOfSizes(4'000, {5'000, 200'002, 300'001}), itemOfSizes(10, {300'001, 300'001}), itemOfSizes(10, {})}) {
        SecurePocketEncryptedItem item = copy;
        EXPECT_EQ(decodeItemFile(encodeItemFile(item)), copy);
    }
}

std::string nestedArrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

/// Whatever the long texts are read past by the JSON reader, what it reads of the item is as strict as ever.
TEST_F(ItemFileTest, RefusesEveryHostileText) {
    const SecurePocketEncryptedItem copy = itemOfSizes(6'000, {7, 20'000});
    SecurePocketEncryptedItem item = copy;
    const std::string written(asText(encodeItemFile(item)));
    const std::size_t manifest = written.find(R"("encryptedManifest":")") + 20;
    const std::size_t manifestEnd = written.find('"', manifest + 1) + 1;
    const std::size_t lastPayload = written.rfind(R"({"ciphertext":")");
    const std::size_t longest = lastPayload + 15;
    const std::size_t longestEnd = written.find('"', longest) + 1;
    const std::size_t payloadsEnd = written.find(R"(],"id":")");
    ASSERT_LT(manifestEnd, lastPayload);
    // Between two digits, not inside an escape.
    const auto digitsAround = [&](std::size_t at) { return written[at - 1] == '\\' ? at + 1 : at; };
    const std::size_t inManifest = digitsAround(manifest + 100);
    const std::size_t inLongest = digitsAround(longest + 100);
    const auto inserted = [&](std::size_t at, std::string_view text) { return std::string(written).insert(at, text); };
    const auto between = [&](std::size_t begin, std::size_t end, std::string_view text) {
        return std::string(written).replace(begin, end - begin, text);
    };
    const auto member = [](std::string_view name, std::string_view value) {
        return fmt::format(R"("{}":{},)", name, value);
    };
    const std::string longDigits = '"' + std::string(8'000, 'A') + '"';

    const std::vector<std::pair<const char*, std::string>> hostile{
        {"the manifest twice", inserted(1, member("encryptedManifest", longDigits))},
        {"the manifest twice, once by an escaped name", inserted(1, member(R"(encrypted\u004danifest)", longDigits))},
        {"a ciphertext twice", inserted(lastPayload + 1, member("ciphertext", longDigits))},
        {"a ciphertext twice, once short", inserted(lastPayload + 1, member("ciphertext", R"("AAAA")"))},
        {"the id twice", inserted(1, member("id", '"' + copy.id.text() + '"'))},
        {"a count twice", inserted(lastPayload + 1, member("plaintextByteCount", "20000"))},
        {"an escaped line end", inserted(inLongest, R"(\n)")},
        {"an escaped backslash", inserted(inManifest, R"(\\)")},
        {"an escaped quote", inserted(inLongest, R"(\")")},
        {"an escaped NUL", inserted(inLongest, R"(\u0000)")},
        {"an escaped half of a pair", inserted(inLongest, R"(\ud800)")},
        {"an escape cut short", inserted(longestEnd - 1, R"(\u00)")},
        {"a space", inserted(inLongest, " ")},
        {"a tab", inserted(inManifest, "\t")},
        {"a quote", inserted(inLongest, "\"")},
        {"padding inside", inserted(inLongest, "====")},
        {"a digit too many", inserted(inLongest, "A")},
        {"a byte that is no UTF-8", inserted(inLongest, "\xFF")},
        {"an array after a long text", inserted(longestEnd, R"(:[""]""],"":"")")},
        {"an object after a long text", inserted(longestEnd, R"(:{"":""}""],"":"")")},
        {"an array after the manifest", inserted(manifestEnd, R"(:[""]""],"":"")")},
        {"the end cut inside a long text", written.substr(0, inLongest)},
        {"the end cut after a long text", written.substr(0, longestEnd)},
        {"the last brace cut", written.substr(0, written.size() - 1)},
        {"only a brace", "{"},
        {"nothing", ""},
        {"the manifest a number", between(manifest, manifestEnd, "12345")},
        {"the manifest null", between(manifest, manifestEnd, "null")},
        {"the manifest in an array",
         between(manifest, manifestEnd, '[' + written.substr(manifest, manifestEnd - manifest) + ']')},
        {"the manifest in an object",
         between(manifest, manifestEnd, R"({"a":)" + written.substr(manifest, manifestEnd - manifest) + '}')},
        {"a ciphertext a number", between(longest - 1, longestEnd, "5")},
        {"a payload a long text", between(lastPayload, payloadsEnd, longDigits)},
        {"a payload in an array",
         between(lastPayload, payloadsEnd, '[' + written.substr(lastPayload, payloadsEnd - lastPayload) + ']')},
        {"the payloads an object",
         between(written.find(R"("encryptedPayloads":[)") + 20, payloadsEnd + 1, R"({"a":[]})")},
        {"a real count", replaced(written, R"("plaintextByteCount":20000)", R"("plaintextByteCount":20000.0)")},
        {"a count as text", replaced(written, R"("plaintextByteCount":20000)", R"("plaintextByteCount":"20000")")},
        {"a count beyond 64 bits",
         replaced(written, R"("ciphertextByteCount":20000)", R"("ciphertextByteCount":18446744073709551616)")},
        {"an id that is no UUID", replaced(written, copy.id.text(), "x")},
        {"an extra member nested too deeply", inserted(1, member("extra", nestedArrays(128)))},
        {"an extra member opening a million arrays", inserted(1, member("extra", std::string(1'000'000, '[')))},
        {"the item in an array", '[' + written + ']'},
        {"text after the item", written + "x"},
        {"a second item", written + written},
    };
    for (const auto& [what, text] : hostile) {
        EXPECT_THROW(std::ignore = decodeItemFile(toBytes(text)), CodingError) << what;
    }
    // Beside them, what is fine.
    EXPECT_EQ(decodeItemFile(toBytes(inserted(1, member("extra", nestedArrays(127))))), copy);
    EXPECT_EQ(decodeItemFile(toBytes(inserted(1, member("extra", longDigits)))), copy);
    EXPECT_EQ(decodeItemFile(toBytes(written)), copy);
}

/// A foreign character or a digit too many, and any escape that does not spell a digit, are refused: in the shorter
/// datum, and in the longest, which is read in place, at every place of the blocks in which its text is judged.
TEST_F(ItemFileTest, RefusesEveryOtherEscapeThatIsNoBase64AndReadsThoseThatAre) {
    const SecurePocketEncryptedItem copy = itemOfSizes(10, {5'000, 20'000});
    SecurePocketEncryptedItem item = copy;
    const std::string written(asText(encodeItemFile(item)));
    const std::size_t shorterData = written.find("\"ciphertext\":\"") + 14;
    const std::size_t longerData = written.find("\"ciphertext\":\"", shorterData) + 14;
    std::vector<std::size_t> places{written.find("\\/", shorterData)};
    ASSERT_LT(places[0], longerData);
    constexpr std::size_t blockSize = 64;
    for (std::size_t offset = 0; offset < blockSize; ++offset) {
        std::size_t place = written.find("\\/", longerData);
        while (place != std::string::npos && (place - longerData) % blockSize != offset) {
            place = written.find("\\/", place + 2);
        }
        ASSERT_NE(place, std::string::npos) << offset;
        places.push_back(place);
    }
    for (const std::size_t place : places) {
        const auto with = [&](std::string_view escape) {
            return toBytes(std::string(written).replace(place, 2, escape));
        };
        EXPECT_EQ(decodeItemFile(with("\\u002f")), copy) << place;
        EXPECT_EQ(decodeItemFile(with("\\u002F")), copy) << place;
        EXPECT_EQ(decodeItemFile(with("/")), copy) << place;
        for (const char* refused : {"!", "//", "\\x", "\\\\", "\\\"", "\\u00zz", "\\/\\", "\\n", "\\"}) {
            EXPECT_THROW(std::ignore = decodeItemFile(with(refused)), CodingError) << place << " " << refused;
        }
    }
}

} // namespace
} // namespace parvex::pocket
