#pragma once

#include "libs/pocket-core/SecurePocketModel.h"

namespace parvex::pocket {

struct SecurePocketPackageHeader {
    std::string magic;
    std::int64_t formatVersion = 0;
    SecurePocketCipherSuite cipherSuite = SecurePocketCipherSuite::securePocketV1;
    Uuid packageID; ///< the id of the packaged item
    Date createdAt; ///< of the package, not of the item
    std::int64_t encryptedManifestLength = 0;
    std::int64_t encryptedPayloadLength = 0; ///< of all payloads together

    bool operator==(const SecurePocketPackageHeader&) const = default;

    static void members(auto& member) {
        member("magic", &SecurePocketPackageHeader::magic);
        member("formatVersion", &SecurePocketPackageHeader::formatVersion);
        member("cipherSuite", &SecurePocketPackageHeader::cipherSuite);
        member("packageID", &SecurePocketPackageHeader::packageID);
        member("createdAt", &SecurePocketPackageHeader::createdAt);
        member("encryptedManifestLength", &SecurePocketPackageHeader::encryptedManifestLength);
        member("encryptedPayloadLength", &SecurePocketPackageHeader::encryptedPayloadLength);
    }
};

/// One sealed item as a file. It holds no plaintext and no usable key.
struct SecurePocketPackage {
    SecurePocketPackageHeader header;
    Bytes encryptedManifest;
    std::vector<SecurePocketEncryptedBlob> encryptedPayloads;
    std::optional<SecurePocketKeyEnvelope> keyEnvelope;

    bool operator==(const SecurePocketPackage&) const = default;

    static void members(auto& member) {
        member("header", &SecurePocketPackage::header);
        member("encryptedManifest", &SecurePocketPackage::encryptedManifest);
        member("encryptedPayloads", &SecurePocketPackage::encryptedPayloads);
        member("keyEnvelope", &SecurePocketPackage::keyEnvelope);
    }
};

class SecurePocketPackageError : public Error {
public:
    enum class Case {
        unsupportedVersion, ///< `formatVersion`
        invalidPayloadID,   ///< `id`
        tooManyPayloads,    ///< `count`, `limit`
        invalidMagic,
        lengthMismatch,
    };

    friend constexpr auto rawValues(Case) {
        return std::to_array<RawValue<Case>>({
            {Case::unsupportedVersion, "unsupportedVersion"},
            {Case::invalidPayloadID, "invalidPayloadID"},
            {Case::tooManyPayloads, "tooManyPayloads"},
            {Case::invalidMagic, "invalidMagic"},
            {Case::lengthMismatch, "lengthMismatch"},
        });
    }

    explicit SecurePocketPackageError(Case kind);

    [[nodiscard]] static SecurePocketPackageError unsupportedVersion(std::int64_t formatVersion);
    [[nodiscard]] static SecurePocketPackageError invalidPayloadID(std::string id);
    [[nodiscard]] static SecurePocketPackageError tooManyPayloads(std::int64_t count, std::int64_t limit);

    Case kind;
    std::int64_t formatVersion = 0;
    std::string id;
    std::int64_t count = 0;
    std::int64_t limit = 0;
};

/// Never writes or returns an invalid package: it throws `SecurePocketPackageError` or `CodingError`. Any thread.
struct SecurePocketPackageCodec {
    static constexpr std::string_view fileExtension = "qnpocket";

    [[nodiscard]] static SecurePocketPackage makePackage(SecurePocketEncryptedItem item, Date now,
                                                         std::optional<SecurePocketKeyEnvelope> keyEnvelope = {});
    [[nodiscard]] static Bytes encodePackage(const SecurePocketPackage& package);
    [[nodiscard]] static SecurePocketPackage decodePackage(ByteView bytes);
    [[nodiscard]] static SecurePocketEncryptedItem encryptedItemFromPackage(SecurePocketPackage package);
    static void validatePackage(const SecurePocketPackage& package);

    /// By how many bytes the item's package is longer than the item's own JSON.
    [[nodiscard]] static std::int64_t packageOverhead(const SecurePocketEncryptedItem& item);
};

} // namespace parvex::pocket
