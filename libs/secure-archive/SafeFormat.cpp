#include "libs/secure-archive/SafeFormat.h"

#include "libs/crypto/AesGcm.h"
#include "libs/crypto/Sha256.h"
#include "libs/foundation/Json.h"
#include "libs/foundation/Text.h"
#include "libs/secure-archive/SafeFileSteps.h"
#include "libs/secure-archive/SecureArchiveError.h"

#include <cstring>

namespace parvex::safes {
namespace {

using Case = SecureArchiveError::Case;
using Constants = SecureArchiveConstants;
using crypto::AesGcm;

constexpr std::string_view manifestKeyInfo = "QNSFARCH manifest key v1";
constexpr std::string_view contentKeyInfo = "QNSFARCH content key v1";

/// The header without the salt and the manifest themselves.
constexpr std::size_t fixedHeaderSize = Constants::magic.size() + sizeof(std::uint8_t) + sizeof(std::uint32_t) +
                                        sizeof(std::uint16_t) + sizeof(std::uint64_t);

template <std::unsigned_integral Integer>
void appendLittleEndian(Bytes& bytes, Integer value) {
    for (std::size_t index = 0; index < sizeof(Integer); ++index) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * index)));
    }
}

Bytes readExactly(File& file, std::uint64_t count) {
    Bytes bytes = file.readUpTo(count);
    if (bytes.size() != count) {
        throw SecureArchiveError(Case::invalidArchive);
    }
    return bytes;
}

template <std::unsigned_integral Integer>
Integer readInteger(File& file, std::uint64_t least, std::uint64_t most) {
    const auto value = readLittleEndian<Integer>(readExactly(file, sizeof(Integer)));
    if (value < least || value > most) {
        throw SecureArchiveError(Case::invalidArchive);
    }
    return value;
}

} // namespace

DerivedKeys deriveKeys(std::string_view password, ByteView salt, std::uint32_t iterations) {
    if (!text::isValidUtf8(password)) {
        throw SecureArchiveError(Case::cryptoFailed);
    }
#ifdef PARVEX_FUZZ_ONE_ROUND_KEYS
    // A fuzz target compiles its own copy of this file, whose keys take one round whatever the header asks for, so
    // that its time goes to the parsing. No library and no program has it.
    iterations = 1;
#endif
    const auto stretched = crypto::pbkdf2Sha256(password, salt, iterations, AesGcm::keySize);
    return {.manifestKey = crypto::hkdfSha256(stretched, salt, asBytes(manifestKeyInfo), AesGcm::keySize),
            .contentKey = crypto::hkdfSha256(stretched, salt, asBytes(contentKeyInfo), AesGcm::keySize)};
}

Bytes ArchiveCreation::prefix() const {
    Bytes bytes = toBytes(Constants::magic);
    bytes.push_back(Constants::formatVersion);
    appendLittleEndian(bytes, iterations);
    appendLittleEndian(bytes, static_cast<std::uint16_t>(salt.size()));
    append(bytes, salt);
    appendLittleEndian<std::uint64_t>(bytes, manifestCombined.size());
    return bytes;
}

Bytes ArchiveCreation::encoded() const {
    Bytes bytes = prefix();
    append(bytes, manifestCombined);
    return bytes;
}

std::size_t ArchiveCreation::size() const {
    return fixedHeaderSize + salt.size() + manifestCombined.size();
}

void ArchiveCreation::write(File& file) const {
    file.write(prefix());
    file.write(manifestCombined);
}

Bytes sealManifest(const SecureArchiveManifest& manifest, const crypto::SecretBytes& manifestKey,
                   const SecureArchiveLimits& limits) {
    // The JSON is written where its ciphertext belongs and sealed in place: a full manifest is tens of megabytes.
    Bytes sealed(AesGcm::nonceSize);
    appendEncodedManifest(sealed, manifest);
    const std::size_t plainSize = sealed.size() - AesGcm::nonceSize;
    sealed.resize(sealed.size() + AesGcm::tagSize);
    if (sealed.size() > limits.maxManifestCombinedSize) {
        throw SecureArchiveError(Case::manifestTooLarge);
    }
    AesGcm(manifestKey).sealInto(sealed, ByteView(sealed).subspan(AesGcm::nonceSize, plainSize), {});
    return sealed;
}

File openSafeFile(const FileSystem& files, const Path& archive) {
    File file = openRegularFileNoFollow(files, archive);
    if (asText(readExactly(file, Constants::magic.size())) != Constants::magic) {
        throw SecureArchiveError(Case::invalidArchive);
    }
    if (const std::uint8_t version = readExactly(file, 1).front(); version != Constants::formatVersion) {
        throw SecureArchiveError(Case::unsupportedVersion, {}, version);
    }
    return file;
}

OpenedArchive openArchive(const FileSystem& files, const Path& archive, std::string_view password,
                          const SecureArchiveLimits& limits) {
    File file = openSafeFile(files, archive);
    const auto iterations =
        readInteger<std::uint32_t>(file, Constants::minimumIterations, Constants::maximumIterations);
    const Bytes salt = readExactly(file, readInteger<std::uint16_t>(file, 1, Constants::maximumSaltLength));
    Bytes sealed = readExactly(file, readInteger<std::uint64_t>(file, 1, limits.maxManifestCombinedSize));
    const std::uint64_t contentOffset = fixedHeaderSize + salt.size() + sealed.size();
    const std::uint64_t end = file.status().size;
    if (end < contentOffset) {
        throw SecureArchiveError(Case::invalidArchive);
    }

    DerivedKeys keys = deriveKeys(password, salt, iterations);
    // Opened in place, and moved to the front, where the room after it spares the reader a copy.
    if (sealed.size() < AesGcm::overhead ||
        !AesGcm(keys.manifestKey)
             .openInto(std::span(sealed).subspan(AesGcm::nonceSize, sealed.size() - AesGcm::overhead), sealed, {})) {
        throw SecureArchiveError(Case::wrongPasswordOrCorruptArchive);
    }
    std::memmove(sealed.data(), sealed.data() + AesGcm::nonceSize, sealed.size() - AesGcm::overhead);
    sealed.resize(sealed.size() - AesGcm::overhead);
    SecureArchiveManifest manifest = decodeManifest(sealed);
    sealed = {};
    OpenedArchive opened{std::move(file), std::move(manifest), std::move(keys.contentKey), contentOffset,
                         end - contentOffset};
    validateManifest(opened.manifest, opened.contentByteCount, limits);
    return opened;
}

} // namespace parvex::safes
