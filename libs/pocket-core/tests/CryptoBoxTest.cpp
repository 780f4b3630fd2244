#include "libs/crypto/AesGcm.h"
#include "libs/crypto/Curve25519.h"
#include "libs/foundation/Json.h"
#include "libs/pocket-core/ItemCipher.h"
#include "libs/pocket-core/tests/PocketFixture.h"

namespace parvex::pocket {
namespace {

using enum SecurePocketCryptoError::Case;
using enum CipherError::Case;
using Refusal = SecurePocketCryptoError;
using Change = std::function<void(SecurePocketEncryptedItem&)>;

class CryptoBoxTest : public PocketFixture {
protected:
    Bytes sealRaw(std::string_view plaintext, std::string_view additionalData) const {
        return crypto::AesGcm(key).seal(asBytes(plaintext), asBytes(additionalData));
    }

    SecurePocketEncryptedItem legacyItem(std::string_view manifest) const {
        return {
            .id = Uuid::random(),
            .encryptedManifest = sealRaw(manifest, "ParvexPro.SecurePocket.ItemManifest.v1"),
            .encryptedPayloads = {{"payload-0000", sealRaw("old", "ParvexPro.SecurePocket.ItemPayload.v1.0"), 3, 31}}};
    }

    Refusal refusalToSeal(const Path& file) const {
        return thrown<Refusal>([&] { return box.sealItem({}, std::array{file}, key); });
    }

    SecurePocketDecryptedItem openChanged(const Change& change) const {
        SecurePocketEncryptedItem item = sealTwoFiles();
        change(item);
        return box.openItem(item, key);
    }
};

TEST_F(CryptoBoxTest, SealsFilesInOrderAndReportsProgress) {
    std::vector<double> fractions;
    const auto item = box.sealItem(twoFiles.manifest, std::array{disk.write("a", "one"), disk.write("b", "two")}, key,
                                   [&](double fraction) { fractions.push_back(fraction); });

    EXPECT_THAT(fractions, testing::ElementsAre(0.5, 1));
    EXPECT_EQ(item.createdAt, scheduler.now());
    EXPECT_THAT(item.encryptedPayloads[1], testing::FieldsAre("payload-0001", testing::SizeIs(31), 3, 31));
    EXPECT_EQ(box.openItem(item, key), twoFiles);
    EXPECT_EQ(box.openItem(box.sealNote("Title", "Text", key), key),
              (SecurePocketDecryptedItem{.manifest = {.title = "Title", .noteText = "Text"}}));
}

// A file as it is read has room for its seal, so it is sealed where it lies and no copy of its plaintext is left.
TEST_F(CryptoBoxTest, SealsAFileInTheBufferItWasReadInto) {
    ItemCipher cipher(key);
    for (const std::size_t size : {0UL, 1UL, 4095UL, 4096UL, 100'000UL}) {
        std::string contents(size, 'p');
        Bytes bytes = files.read(disk.write("file", contents), 1 << 20);
        const std::uint8_t* const where = bytes.data();
        cipher.sealInPlace(bytes, "data");
        EXPECT_EQ(bytes.data(), where) << size;
        EXPECT_EQ(bytes.size(), size + crypto::AesGcm::overhead);
        EXPECT_EQ(asText(cipher.openBytes(bytes, "data")), contents);
    }
}

TEST_F(CryptoBoxTest, ABlobThatWasChangedOrMovedDoesNotOpen) {
    const std::vector<Change> changes{
        [](auto& item) { item.id = Uuid::random(); },
        [](auto& item) { item.encryptedManifest[20] ^= 1; },
        [](auto& item) { item.encryptedPayloads[1].ciphertext.back() ^= 1; },
        [](auto& item) { std::swap(item.encryptedPayloads[0].ciphertext, item.encryptedPayloads[1].ciphertext); },
        [&](auto& item) { item.encryptedPayloads[0] = sealTwoFiles().encryptedPayloads[0]; },
        [&](auto& item) { item.encryptedPayloads[0] = legacyItem("").encryptedPayloads[0]; },
    };
    for (const Change& change : changes) {
        EXPECT_EQ(thrownKind<CipherError>([&] { return openChanged(change); }), authenticationFailure);
    }
    EXPECT_EQ(thrownKind<CipherError>([&] { return box.openItem(sealTwoFiles(), countingKey(1)); }),
              authenticationFailure);
    EXPECT_EQ(
        thrownKind<CipherError>([&] { return openChanged([](auto& item) { item.encryptedManifest.resize(27); }); }),
        incorrectParameterSize);
    EXPECT_EQ(thrownKind<Refusal>([&] { return box.openItem(sealTwoFiles(), crypto::SecretBytes(31)); }), invalidKey);
}

TEST_F(CryptoBoxTest, CountsMustAgreeWithTheBytes) {
    const std::vector<std::pair<Change, std::optional<Refusal::Case>>> cases{
        {[](auto& item) { item.encryptedPayloads[0].plaintextByteCount = -1; }, std::nullopt},
        {[](auto& item) { item.encryptedPayloads[0].plaintextByteCount = -2; }, malformedCiphertext},
        {[](auto& item) { item.encryptedPayloads[0].plaintextByteCount = 4; }, malformedCiphertext},
        {[](auto& item) { item.encryptedPayloads[0].plaintextByteCount = 52'428'801; }, payloadTooLarge},
        {[](auto& item) { item.encryptedPayloads[0].ciphertextByteCount = 30; }, malformedCiphertext},
        {[](auto& item) { item.encryptedPayloads.pop_back(); }, malformedManifest},
        {[](auto& item) { item.encryptedPayloads.resize(10'001); }, tooManyPayloads},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(thrownKind<Refusal>([&] { return openChanged(row.first); }), row.second);
    }
}

TEST_F(CryptoBoxTest, OpensItemsThatWereNotBoundToTheirID) {
    auto item = legacyItem(R"({"title":"Old","fileCount":1,"folderEntries":[],"tags":[],"noteText":null})");
    EXPECT_EQ(box.openItem(item, key), (SecurePocketDecryptedItem{{.title = "Old", .fileCount = 1}, {toBytes("old")}}));

    item.encryptedPayloads[0].plaintextByteCount = -1;
    EXPECT_EQ(thrownKind<Refusal>([&] { return box.openItem(item, key); }), malformedCiphertext);
    EXPECT_EQ(thrownKind<Refusal>([&] { return box.openManifest(legacyItem(R"({"title":"Old"})"), key); }),
              malformedManifest);
}

TEST_F(CryptoBoxTest, RefusesManifestsThatAreUnsafeOrDoNotFitThePayloads) {
    const auto refusal = [&](const SecurePocketFolderEntry& first) {
        SecurePocketItemManifest manifest = twoFiles.manifest;
        manifest.folderEntries[0] = first;
        return thrownKind<Refusal>([&] { return box.sealReceivedPlaintext(manifest, twoFiles.payloads, key); });
    };
    for (const char* path : {"", "/a", "~a", "a//b", "a/", "./a", "a/../b", "a\tb", "a\x7f"}) {
        EXPECT_EQ(refusal(fileEntry(path, 3, 0)), unsafeRelativePath) << path;
    }
    EXPECT_EQ(refusal(fileEntry("a b (1)/c:\\~é", 3, 0)), std::nullopt);
    for (const auto& entry : {fileEntry("a", 4, 0), fileEntry("a", 3, 1), fileEntry("a", 3, 2), fileEntry("a", 3, -1),
                              SecurePocketFolderEntry{"a", false, {}, 0}, SecurePocketFolderEntry{"a", true, {}, {}}}) {
        EXPECT_EQ(refusal(entry), malformedManifest);
    }
}

TEST_F(CryptoBoxTest, SealsOnlyRegularFilesWithinTheLimit) {
    box.setMaxPayloadBytes(100);
    EXPECT_NO_THROW(std::ignore = box.sealItem({}, std::array{disk.write("real/fits", std::string(100, 'x'))}, key));

    const Refusal large = refusalToSeal(disk.write("large", std::string(101, 'x')));
    EXPECT_EQ(std::tie(large.kind, large.path, large.byteCount, large.limit),
              std::tuple(payloadTooLarge, (disk / "large").string(), 101, 100));
    const Refusal linked = refusalToSeal(disk.makeLink("link", disk / "real") / "fits");
    EXPECT_EQ(std::tie(linked.kind, linked.path), std::tuple(symbolicLinkUnsupported, (disk / "link").string()));
    EXPECT_EQ(refusalToSeal(disk / "real").kind, directoryPayloadUnsupported);
    EXPECT_EQ(refusalToSeal(disk.makeFifo("fifo")).kind, unsupportedFileType);

    EXPECT_EQ(thrown<Refusal>([&] { return box.sealNote("", std::string(100, 'x'), key); }).path, "manifest");
    EXPECT_EQ(thrown<Refusal>([&] { return box.sealReceivedPlaintext({}, std::array{Bytes(), Bytes(101)}, key); }).path,
              "payload-1");
    EXPECT_EQ(thrown<Refusal>([&] { return box.sealItem({}, std::vector<Path>(10'001), {}); }).count, 10'001);
}

TEST_F(CryptoBoxTest, ClampsItsLimit) {
    for (const auto& [given, kept] : {std::pair(0, 52'428'800), {-5, 52'428'800}, {1, 1}, {536'870'913, 536'870'912}}) {
        EXPECT_EQ(SecurePocketCryptoBox(files, scheduler.clock(), given).maxPayloadBytes(), kept);
    }
}

TEST_F(CryptoBoxTest, AShareComesWithTheKeyThatOpensIt) {
    const auto [share, itemKey] = box.sealShare({.title = "Shared"}, {}, {.downloadLimit = 1});
    const auto carried = json::decode<SecurePocketSealedShare>(json::encode(share, pocketCoding), pocketCoding);

    EXPECT_EQ(carried, share);
    EXPECT_EQ(box.openManifest(carried.encryptedItem, itemKey).title, "Shared");
    EXPECT_EQ(box.sealShare({}, {}, {}, key).itemKey, key);
    EXPECT_EQ(thrownKind<Refusal>([&] { return box.sealShare({}, {}, {.downloadLimit = -1}); }), invalidShareOptions);
}

TEST_F(CryptoBoxTest, AnEnvelopeOpensOnlyForItsRecipient) {
    const SecurePocketPrivateKeyRef recipient{countingKey(32)};
    const auto envelope = box.wrapItemKey(key, crypto::x25519PublicKey(countingKey(32)));
    EXPECT_EQ(box.unwrapItemKey(envelope, recipient), key);
    EXPECT_EQ(thrownKind<CipherError>([&] { return box.unwrapItemKey(envelope, {countingKey(64)}); }),
              authenticationFailure);

    auto foreign = envelope;
    foreign.wrappingAlgorithm += "x";
    auto anonymous = envelope;
    anonymous.senderPublicKey.reset();
    EXPECT_EQ(thrownKind<Refusal>([&] { return box.unwrapItemKey(foreign, recipient); }), invalidKey);
    EXPECT_EQ(thrownKind<Refusal>([&] { return box.unwrapItemKey(anonymous, recipient); }), invalidKey);
    EXPECT_EQ(thrownKind<Refusal>([&] { return box.unwrapItemKey(envelope, {}); }), invalidKey);
    EXPECT_EQ(thrownKind<Refusal>([&] { return box.wrapItemKey(key, Bytes(31, 9)); }), invalidKey);
    EXPECT_EQ(thrownKind<CipherError>([&] { return box.wrapItemKey(key, Bytes(32)); }), keyAgreementFailure);
}

} // namespace
} // namespace parvex::pocket
