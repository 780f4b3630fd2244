#pragma once

#include "libs/crypto/SecretBytes.h"
#include "libs/foundation/FileSystem.h"
#include "libs/secure-archive/SecureArchiveManifest.h"

// A Safe, with its integers little-endian:
//
//     8 bytes   "QNSFARCH"
//     1         format version
//     4         PBKDF2 iterations
//     2 + S     salt
//     8 + M     the manifest, sealed with AES-256-GCM (nonce, ciphertext, tag)
//     the rest  the content area: chunks sealed in the same form, where the manifest says

namespace parvex::safes {

struct DerivedKeys {
    crypto::SecretBytes manifestKey;
    crypto::SecretBytes contentKey;
};

/// The password counts exactly as typed. Throws `cryptoFailed` when it is not UTF-8.
[[nodiscard]] DerivedKeys deriveKeys(std::string_view password, ByteView salt, std::uint32_t iterations);

/// All that stands before the content area.
struct ArchiveCreation {
    Bytes salt;
    std::uint32_t iterations = 0;
    Bytes manifestCombined;

    [[nodiscard]] Bytes encoded() const;
    /// What stands before the sealed manifest.
    [[nodiscard]] Bytes prefix() const;
    [[nodiscard]] std::size_t size() const;
    /// Without a copy of the manifest.
    void write(File& file) const;
};

/// Throws `manifestTooLarge`.
[[nodiscard]] Bytes sealManifest(const SecureArchiveManifest& manifest, const crypto::SecretBytes& manifestKey,
                                 const SecureArchiveLimits& limits);

struct OpenedArchive {
    File file; ///< stays open, so that the chunks come from the very file whose manifest this is
    SecureArchiveManifest manifest;
    crypto::SecretBytes contentKey;
    std::uint64_t contentOffset = 0;
    std::uint64_t contentByteCount = 0;
};

/// Opens the file and reads past its magic and version, which is all that can be checked without the password.
[[nodiscard]] File openSafeFile(const FileSystem& files, const Path& archive);
/// Reads, unseals and validates the manifest. The content area is not read.
[[nodiscard]] OpenedArchive openArchive(const FileSystem& files, const Path& archive, std::string_view password,
                                        const SecureArchiveLimits& limits);

} // namespace parvex::safes
