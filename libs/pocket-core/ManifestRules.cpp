#include "libs/pocket-core/ManifestRules.h"

#include "libs/foundation/Text.h"
#include "libs/pocket-core/SecurePocketCryptoError.h"

#include <algorithm>

namespace parvex::pocket {
namespace {

void require(bool isWellFormed) {
    if (!isWellFormed) {
        throw SecurePocketCryptoError(SecurePocketCryptoError::Case::malformedManifest);
    }
}

bool namesPayload(const SecurePocketFolderEntry& entry, std::int64_t payloadCount) {
    return entry.payloadIndex && *entry.payloadIndex >= 0 && *entry.payloadIndex < payloadCount;
}

} // namespace

const std::string& validatedRelativePath(const std::string& path) {
    const auto isNoName = [](std::string_view part) { return part.empty() || part == "." || part == ".."; };
    if (path.empty() || path.starts_with('~') || text::containsAny(path, text::isAsciiControl) ||
        std::ranges::any_of(text::split(path, '/', text::EmptyPieces::keep), isNoName)) {
        throw SecurePocketCryptoError(SecurePocketCryptoError::Case::unsafeRelativePath, path);
    }
    // NOLINTNEXTLINE(bugprone-return-const-ref-from-parameter): callers check a stored path and use it at once.
    return path;
}

void validateManifest(const SecurePocketItemManifest& manifest) {
    require(manifest.fileCount >= 0 && manifest.fileCount <= maxPayloadCount);
    require(std::ssize(manifest.folderEntries) <= maxPayloadCount && std::ssize(manifest.tags) <= maxPayloadCount);

    std::int64_t fileEntryCount = 0;
    for (const SecurePocketFolderEntry& entry : manifest.folderEntries) {
        validatedRelativePath(entry.relativePath);
        if (entry.isDirectory) {
            require(!entry.byteCount && !entry.payloadIndex);
        } else {
            require(namesPayload(entry, maxPayloadCount) && entry.byteCount && *entry.byteCount >= 0);
            ++fileEntryCount;
        }
    }
    require(manifest.folderEntries.empty() || fileEntryCount == manifest.fileCount);
}

void checkPayloadCount(std::size_t count) {
    if (std::cmp_greater(count, maxPayloadCount)) {
        throw SecurePocketCryptoError::tooManyPayloads(static_cast<std::int64_t>(count), maxPayloadCount);
    }
}

void checkPayloadCoverage(const SecurePocketItemManifest& manifest, std::span<const std::int64_t> payloadSizes) {
    if (manifest.folderEntries.empty()) {
        return;
    }
    std::set<std::int64_t> named;
    for (const SecurePocketFolderEntry& entry : manifest.folderEntries) {
        if (!entry.isDirectory) {
            require(namesPayload(entry, std::ssize(payloadSizes)) && named.insert(*entry.payloadIndex).second);
            require(!entry.byteCount || *entry.byteCount == payloadSizes[*entry.payloadIndex]);
        }
    }
    require(named.size() == payloadSizes.size());
}

DeclaredPayloadSizes::DeclaredPayloadSizes(const SecurePocketItemManifest& manifest) {
    for (const SecurePocketFolderEntry& entry : manifest.folderEntries) {
        if (entry.payloadIndex && entry.byteCount) {
            positionsAndSizes_.emplace(*entry.payloadIndex, *entry.byteCount);
        }
    }
}

bool DeclaredPayloadSizes::declares(std::int64_t position, std::int64_t size) const {
    return positionsAndSizes_.contains({position, size});
}

void DeclaredPayloadSizes::checkDeclaredPayloadSize(std::int64_t position, std::int64_t size) const {
    require(std::all_of(positionsAndSizes_.lower_bound({position, 0}),
                        positionsAndSizes_.lower_bound({position + 1, 0}),
                        [size](const auto& declared) { return declared.second == size; }));
}

void DeclaredPayloadSizes::checkAgreement() const {
    for (const auto& [position, size] : positionsAndSizes_) {
        checkDeclaredPayloadSize(position, size);
    }
}

} // namespace parvex::pocket
