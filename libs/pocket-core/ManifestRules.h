#pragma once

#include "libs/pocket-core/SecurePocketModel.h"

#include <vector>

/// What a manifest must be like to be sealed or opened. These throw `SecurePocketCryptoError`.
namespace parvex::pocket {

/// The path itself when it can only name something below the item's root.
const std::string& validatedRelativePath(const std::string& path);

void validateManifest(const SecurePocketItemManifest& manifest);

void checkPayloadCount(std::size_t count);

/// Every payload is named by exactly one file entry, with its true size. A manifest without entries always passes.
void checkPayloadCoverage(const SecurePocketItemManifest& manifest, std::span<const std::int64_t> payloadSizes);

/// The sizes that the file entries of a valid manifest give their payloads.
class DeclaredPayloadSizes {
public:
    explicit DeclaredPayloadSizes(const SecurePocketItemManifest& manifest);

    [[nodiscard]] bool declares(std::int64_t position, std::int64_t size) const;
    /// No entry gives that payload another size.
    void checkDeclaredPayloadSize(std::int64_t position, std::int64_t size) const;
    /// No payload has two sizes.
    void checkAgreement() const;

private:
    using Positioned = std::pair<std::int64_t, std::int64_t>;

    /// Sorted, each pair once: looked up for every payload of an item of thousands.
    std::vector<Positioned> positionsAndSizes_;
};

} // namespace parvex::pocket
