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
    std::vector<bool> named(payloadSizes.size());
    std::size_t namedCount = 0;
    for (const SecurePocketFolderEntry& entry : manifest.folderEntries) {
        if (!entry.isDirectory) {
            require(namesPayload(entry, std::ssize(payloadSizes)) && !named[*entry.payloadIndex]);
            named[*entry.payloadIndex] = true;
            ++namedCount;
            require(!entry.byteCount || *entry.byteCount == payloadSizes[*entry.payloadIndex]);
        }
    }
    require(namedCount == payloadSizes.size());
}

DeclaredPayloadSizes::DeclaredPayloadSizes(const SecurePocketItemManifest& manifest) {
    for (const SecurePocketFolderEntry& entry : manifest.folderEntries) {
        if (entry.payloadIndex && entry.byteCount) {
            positionsAndSizes_.emplace_back(*entry.payloadIndex, *entry.byteCount);
        }
    }
    std::ranges::sort(positionsAndSizes_);
    const auto repeated = std::ranges::unique(positionsAndSizes_);
    positionsAndSizes_.erase(repeated.begin(), repeated.end());
}

bool DeclaredPayloadSizes::declares(std::int64_t position, std::int64_t size) const {
    return std::ranges::binary_search(positionsAndSizes_, std::pair(position, size));
}

void DeclaredPayloadSizes::checkDeclaredPayloadSize(std::int64_t position, std::int64_t size) const {
    require(std::ranges::all_of(std::ranges::equal_range(positionsAndSizes_, position, {}, &Positioned::first),
                                [size](const Positioned& declared) { return declared.second == size; }));
}

void DeclaredPayloadSizes::checkAgreement() const {
    for (const auto& [position, size] : positionsAndSizes_) {
        checkDeclaredPayloadSize(position, size);
    }
}

} // namespace parvex::pocket
