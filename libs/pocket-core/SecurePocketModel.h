#pragma once

#include "libs/crypto/SecretBytes.h"
#include "libs/foundation/Coding.h"

/// The values that the vault keeps, packages carry and Secure Links transfer.
namespace parvex::pocket {

/// How every Secure Pocket file is written.
inline constexpr coding::Options pocketCoding{.dates = coding::Dates::iso8601, .sortedKeys = true};

/// The most payloads of one item, and the most entries and tags of its manifest.
inline constexpr std::int64_t maxPayloadCount = 10'000;

enum class SecurePocketCipherSuite { securePocketV1 };

constexpr auto rawValues(SecurePocketCipherSuite) {
    using enum SecurePocketCipherSuite;
    return std::to_array<RawValue<SecurePocketCipherSuite>>({{securePocketV1, "securePocketV1"}});
}

enum class SecurePocketItemKind { note, clipboard, screenshot, file, folderBundle, incomingDrop, sealedShareCopy };

constexpr auto rawValues(SecurePocketItemKind) {
    using enum SecurePocketItemKind;
    return std::to_array<RawValue<SecurePocketItemKind>>({
        {note, "note"},
        {clipboard, "clipboard"},
        {screenshot, "screenshot"},
        {file, "file"},
        {folderBundle, "folderBundle"},
        {incomingDrop, "incomingDrop"},
        {sealedShareCopy, "sealedShareCopy"},
    });
}

enum class SecurePocketRemoteState { localOnly, uploadPending, uploaded, shared, incoming, deleted };

constexpr auto rawValues(SecurePocketRemoteState) {
    using enum SecurePocketRemoteState;
    return std::to_array<RawValue<SecurePocketRemoteState>>({
        {localOnly, "localOnly"},
        {uploadPending, "uploadPending"},
        {uploaded, "uploaded"},
        {shared, "shared"},
        {incoming, "incoming"},
        {deleted, "deleted"},
    });
}

/// What the vault's index says about one item.
struct SecurePocketItem {
    Uuid id;
    SecurePocketItemKind kind = SecurePocketItemKind::note;
    std::string encryptedManifestRef;
    std::vector<std::string> encryptedBlobRefs;
    Date createdAt;
    Date updatedAt;
    std::optional<SecurePocketRemoteState> remoteState;

    bool operator==(const SecurePocketItem&) const = default;

    static void members(auto& member) {
        member("id", &SecurePocketItem::id);
        member("kind", &SecurePocketItem::kind);
        member("encryptedManifestRef", &SecurePocketItem::encryptedManifestRef);
        member("encryptedBlobRefs", &SecurePocketItem::encryptedBlobRefs);
        member("createdAt", &SecurePocketItem::createdAt);
        member("updatedAt", &SecurePocketItem::updatedAt);
        member("remoteState", &SecurePocketItem::remoteState);
    }
};

/// A file or folder inside an item. Only a file has a size and a payload.
struct SecurePocketFolderEntry {
    std::string relativePath;
    bool isDirectory = false;
    std::optional<std::int64_t> byteCount;
    std::optional<std::int64_t> payloadIndex;

    bool operator==(const SecurePocketFolderEntry&) const = default;

    static void members(auto& member) {
        member("relativePath", &SecurePocketFolderEntry::relativePath);
        member("isDirectory", &SecurePocketFolderEntry::isDirectory);
        member("byteCount", &SecurePocketFolderEntry::byteCount);
        member("payloadIndex", &SecurePocketFolderEntry::payloadIndex);
    }
};

/// The plaintext description of an item. It never leaves the process unsealed.
struct SecurePocketItemManifest {
    std::string title;
    std::optional<std::string> originalFilename;
    std::optional<std::string> noteText;
    std::int64_t fileCount = 0;
    std::vector<SecurePocketFolderEntry> folderEntries;
    std::vector<std::string> tags;
    std::optional<std::string> mimeType;
    std::optional<std::string> userNote;

    bool operator==(const SecurePocketItemManifest&) const = default;

    static void members(auto& member) {
        member("title", &SecurePocketItemManifest::title);
        member("originalFilename", &SecurePocketItemManifest::originalFilename);
        member("noteText", &SecurePocketItemManifest::noteText);
        member("fileCount", &SecurePocketItemManifest::fileCount);
        member("folderEntries", &SecurePocketItemManifest::folderEntries);
        member("tags", &SecurePocketItemManifest::tags);
        member("mimeType", &SecurePocketItemManifest::mimeType);
        member("userNote", &SecurePocketItemManifest::userNote);
    }
};

/// One sealed payload.
struct SecurePocketEncryptedBlob {
    /// The `plaintextByteCount` of a downloaded blob, whose size only its manifest knows.
    static constexpr std::int64_t unrecordedByteCount = -1;

    std::string id;
    Bytes ciphertext;
    std::int64_t plaintextByteCount = 0;
    std::int64_t ciphertextByteCount = 0;

    bool operator==(const SecurePocketEncryptedBlob&) const = default;

    static void members(auto& member) {
        member("id", &SecurePocketEncryptedBlob::id);
        member("ciphertext", &SecurePocketEncryptedBlob::ciphertext);
        member("plaintextByteCount", &SecurePocketEncryptedBlob::plaintextByteCount);
        member("ciphertextByteCount", &SecurePocketEncryptedBlob::ciphertextByteCount);
    }
};

/// The `id` of the blob at that position: "payload-0000", "payload-0001", ...
[[nodiscard]] std::string payloadID(std::size_t position);

struct SecurePocketEncryptedItem {
    Uuid id; ///< bound into every seal of the item
    SecurePocketCipherSuite cipherSuite = SecurePocketCipherSuite::securePocketV1;
    Bytes encryptedManifest;
    std::vector<SecurePocketEncryptedBlob> encryptedPayloads;
    Date createdAt;

    bool operator==(const SecurePocketEncryptedItem&) const = default;

    static void members(auto& member) {
        member("id", &SecurePocketEncryptedItem::id);
        member("cipherSuite", &SecurePocketEncryptedItem::cipherSuite);
        member("encryptedManifest", &SecurePocketEncryptedItem::encryptedManifest);
        member("encryptedPayloads", &SecurePocketEncryptedItem::encryptedPayloads);
        member("createdAt", &SecurePocketEncryptedItem::createdAt);
    }
};

struct SecurePocketDecryptedItem {
    SecurePocketItemManifest manifest;
    std::vector<Bytes> payloads;

    bool operator==(const SecurePocketDecryptedItem&) const = default;
};

/// Where an opened item goes.
struct SecurePocketDecryptionDestination {
    std::optional<Path> folder;

    [[nodiscard]] static SecurePocketDecryptionDestination directory(Path folder) { return {std::move(folder)}; }
    [[nodiscard]] static SecurePocketDecryptionDestination memory() { return {}; }

    bool operator==(const SecurePocketDecryptionDestination&) const = default;
};

/// An item key, wrapped for one recipient.
struct SecurePocketKeyEnvelope {
    Uuid id;
    std::string wrappingAlgorithm;
    std::optional<Bytes> recipientPublicKey;
    std::optional<Bytes> senderPublicKey;
    Bytes wrappedKey;
    Date createdAt;

    bool operator==(const SecurePocketKeyEnvelope&) const = default;

    static void members(auto& member) {
        member("id", &SecurePocketKeyEnvelope::id);
        member("wrappingAlgorithm", &SecurePocketKeyEnvelope::wrappingAlgorithm);
        member("recipientPublicKey", &SecurePocketKeyEnvelope::recipientPublicKey);
        member("senderPublicKey", &SecurePocketKeyEnvelope::senderPublicKey);
        member("wrappedKey", &SecurePocketKeyEnvelope::wrappedKey);
        member("createdAt", &SecurePocketKeyEnvelope::createdAt);
    }
};

struct SecurePocketPrivateKeyRef {
    crypto::SecretBytes rawPrivateKeyRepresentation;

    bool operator==(const SecurePocketPrivateKeyRef&) const = default;
};

struct SecurePocketShareOptions {
    Date expiresAt;
    std::int64_t downloadLimit = 0;
    bool deleteAfterFirstDownload = false;
    bool requireSecureReceive = false;
    bool allowEncryptedPackageDownload = false;
    bool allowPlainDownload = false;

    bool operator==(const SecurePocketShareOptions&) const = default;

    static void members(auto& member) {
        member("expiresAt", &SecurePocketShareOptions::expiresAt);
        member("downloadLimit", &SecurePocketShareOptions::downloadLimit);
        member("deleteAfterFirstDownload", &SecurePocketShareOptions::deleteAfterFirstDownload);
        member("requireSecureReceive", &SecurePocketShareOptions::requireSecureReceive);
        member("allowEncryptedPackageDownload", &SecurePocketShareOptions::allowEncryptedPackageDownload);
        member("allowPlainDownload", &SecurePocketShareOptions::allowPlainDownload);
    }
};

struct SecurePocketSealedShare {
    Uuid id;
    SecurePocketEncryptedItem encryptedItem;
    SecurePocketShareOptions options;
    Date createdAt;

    bool operator==(const SecurePocketSealedShare&) const = default;

    static void members(auto& member) {
        member("id", &SecurePocketSealedShare::id);
        member("encryptedItem", &SecurePocketSealedShare::encryptedItem);
        member("options", &SecurePocketSealedShare::options);
        member("createdAt", &SecurePocketSealedShare::createdAt);
    }
};

} // namespace parvex::pocket
