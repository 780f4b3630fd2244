#include "libs/foundation/Json.h"
#include "libs/foundation/Text.h"
#include "libs/pocket-core/SecurePocketPackage.h"
#include "libs/pocket-core/tests/PocketFixture.h"

namespace parvex::pocket {
namespace {

using enum SecurePocketPackageError::Case;
using Codec = SecurePocketPackageCodec;

class PackageTest : public PocketFixture {
protected:
    SecurePocketPackage decodeWith(std::string_view piece, std::string_view replacement) const {
        return Codec::decodePackage(asBytes(text::replacingAll(sample, piece, replacement)));
    }

    const std::string sample = test::readFile(samplePackage());
    const SecurePocketPackage package = Codec::decodePackage(asBytes(sample));
};

TEST_F(PackageTest, WritesAnotherWritersPackageBackByteForByteAndUnwrapsItsEnvelope) {
    EXPECT_EQ(asText(Codec::encodePackage(package)), sample);
    EXPECT_EQ(
        Codec::makePackage(Codec::encryptedItemFromPackage(package), package.header.createdAt, package.keyEnvelope),
        package);
    EXPECT_EQ(box.unwrapItemKey(package.keyEnvelope.value(), {countingKey(32)}), key);
}

TEST_F(PackageTest, KnowsItsSizeFromThatOfTheItem) {
    const auto item = sealTwoFiles();
    EXPECT_EQ(std::ssize(Codec::encodePackage(Codec::makePackage(item, scheduler.now()))),
              std::ssize(json::encode(item, pocketCoding)) + Codec::packageOverhead(item));
}

TEST_F(PackageTest, ReadsLenientlyButRefusesWrongValues) {
    EXPECT_EQ(decodeWith("\\/", "/"), package);
    EXPECT_FALSE(decodeWith(R"("keyEnvelope":)", R"("keyEnvelope": null, "other":)").keyEnvelope);
    for (const auto& row : {std::pair("securePocketV1", "SecurePocketV1"),
                            {"05Z", "05.5Z"},
                            {"qQje", "qQ je"},
                            {"encryptedPayloadLength", "other"},
                            {"E4711982-", "E4711982"}}) {
        EXPECT_THROW(decodeWith(row.first, row.second), CodingError) << row.second;
    }
}

TEST_F(PackageTest, ReportsTheFirstFaultInAFixedOrder) {
    // Each fault is added to those above it, and must be found before them.
    const std::vector<std::pair<std::function<void(SecurePocketPackage&)>, SecurePocketPackageError::Case>> faults{
        {[](auto& faulty) { ++faulty.header.encryptedManifestLength; }, lengthMismatch},
        {[](auto& faulty) { faulty.encryptedPayloads[1].id = "payload-1"; }, invalidPayloadID},
        {[](auto& faulty) { --faulty.encryptedPayloads[1].ciphertextByteCount; }, lengthMismatch},
        {[](auto& faulty) { faulty.encryptedPayloads[0].id = "payload-0001"; }, invalidPayloadID},
        {[](auto& faulty) { faulty.encryptedPayloads[0].plaintextByteCount = -1; }, lengthMismatch},
        {[](auto& faulty) { faulty.encryptedPayloads.resize(10'001); }, tooManyPayloads},
        {[](auto& faulty) { faulty.header.encryptedPayloadLength = -1; }, lengthMismatch},
        {[](auto& faulty) { faulty.header.formatVersion = 2; }, unsupportedVersion},
        {[](auto& faulty) { faulty.header.magic = "qnpocket"; }, invalidMagic},
    };
    SecurePocketPackage faulty = package;
    for (const auto& [damage, expected] : faults) {
        damage(faulty);
        EXPECT_EQ(thrownKind<SecurePocketPackageError>([&] { return Codec::encodePackage(faulty); }), expected);
    }
    EXPECT_EQ(thrownKind<SecurePocketPackageError>([&] { return decodeWith(":1139", ":1138"); }), lengthMismatch);
}

} // namespace
} // namespace parvex::pocket
