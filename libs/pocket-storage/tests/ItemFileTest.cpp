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

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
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

} // namespace
} // namespace parvex::pocket
