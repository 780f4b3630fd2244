#include "libs/pocket-core/SecurePocketPackage.h"

#include "libs/foundation/Json.h"

namespace parvex::pocket {
namespace {

constexpr std::string_view packageMagic = "QNPocket";
constexpr std::int64_t packageFormatVersion = 1;

void requireLength(bool isRight) {
    if (!isRight) {
        throw SecurePocketPackageError(SecurePocketPackageError::Case::lengthMismatch);
    }
}

std::int64_t ciphertextLength(std::span<const SecurePocketEncryptedBlob> payloads) {
    std::int64_t length = 0;
    for (const SecurePocketEncryptedBlob& payload : payloads) {
        length += std::ssize(payload.ciphertext);
    }
    return length;
}

SecurePocketPackageHeader makeHeader(const SecurePocketEncryptedItem& item, Date createdAt) {
    return {
        .magic = std::string(packageMagic),
        .formatVersion = packageFormatVersion,
        .packageID = item.id,
        .createdAt = createdAt,
        .encryptedManifestLength = std::ssize(item.encryptedManifest),
        .encryptedPayloadLength = ciphertextLength(item.encryptedPayloads),
    };
}

} // namespace

SecurePocketPackageError::SecurePocketPackageError(Case kind)
    : Error(genericErrorDescription("SecurePocketPackageError", rawValue(kind))), kind(kind) {}

SecurePocketPackageError SecurePocketPackageError::unsupportedVersion(std::int64_t formatVersion) {
    SecurePocketPackageError error(Case::unsupportedVersion);
    error.formatVersion = formatVersion;
    return error;
}

SecurePocketPackageError SecurePocketPackageError::invalidPayloadID(std::string id) {
    SecurePocketPackageError error(Case::invalidPayloadID);
    error.id = std::move(id);
    return error;
}

SecurePocketPackageError SecurePocketPackageError::tooManyPayloads(std::int64_t count, std::int64_t limit) {
    SecurePocketPackageError error(Case::tooManyPayloads);
    error.count = count;
    error.limit = limit;
    return error;
}

SecurePocketPackage SecurePocketPackageCodec::makePackage(SecurePocketEncryptedItem item, Date now,
                                                          std::optional<SecurePocketKeyEnvelope> keyEnvelope) {
    return {makeHeader(item, now), std::move(item.encryptedManifest), std::move(item.encryptedPayloads),
            std::move(keyEnvelope)};
}

Bytes SecurePocketPackageCodec::encodePackage(const SecurePocketPackage& package) {
    validatePackage(package);
    return json::encode(package, pocketCoding);
}

SecurePocketPackage SecurePocketPackageCodec::decodePackage(ByteView bytes) {
    auto package = json::decode<SecurePocketPackage>(bytes, pocketCoding);
    validatePackage(package);
    return package;
}

SecurePocketEncryptedItem SecurePocketPackageCodec::encryptedItemFromPackage(SecurePocketPackage package) {
    validatePackage(package);
    return {
        .id = package.header.packageID,
        .encryptedManifest = std::move(package.encryptedManifest),
        .encryptedPayloads = std::move(package.encryptedPayloads),
        .createdAt = package.header.createdAt,
    };
}

void SecurePocketPackageCodec::validatePackage(const SecurePocketPackage& package) {
    const SecurePocketPackageHeader& header = package.header;
    const auto& payloads = package.encryptedPayloads;
    if (header.magic != packageMagic) {
        throw SecurePocketPackageError(SecurePocketPackageError::Case::invalidMagic);
    }
    if (header.formatVersion != packageFormatVersion) {
        throw SecurePocketPackageError::unsupportedVersion(header.formatVersion);
    }
    requireLength(header.encryptedManifestLength >= 0 && header.encryptedPayloadLength >= 0);
    if (std::ssize(payloads) > maxPayloadCount) {
        throw SecurePocketPackageError::tooManyPayloads(std::ssize(payloads), maxPayloadCount);
    }
    for (std::size_t position = 0; position < payloads.size(); ++position) {
        const SecurePocketEncryptedBlob& payload = payloads[position];
        requireLength(payload.plaintextByteCount >= 0 && payload.ciphertextByteCount == std::ssize(payload.ciphertext));
        if (payload.id != payloadID(position)) {
            throw SecurePocketPackageError::invalidPayloadID(payload.id);
        }
    }
    // The sum is of bytes that are in memory, so it cannot overflow.
    requireLength(header.encryptedManifestLength == std::ssize(package.encryptedManifest) &&
                  header.encryptedPayloadLength == ciphertextLength(payloads));
}

std::int64_t SecurePocketPackageCodec::packageOverhead(const SecurePocketEncryptedItem& item) {
    // The sealed bytes are written alike in both, so the two are compared without them.
    const SecurePocketPackage emptyPackage{.header = makeHeader(item, item.createdAt)};
    const SecurePocketEncryptedItem emptyItem{.id = item.id, .createdAt = item.createdAt};
    return std::ssize(json::encode(emptyPackage, pocketCoding)) - std::ssize(json::encode(emptyItem, pocketCoding));
}

} // namespace parvex::pocket
