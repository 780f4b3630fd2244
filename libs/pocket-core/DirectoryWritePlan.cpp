#include "libs/pocket-core/DirectoryWritePlan.h"

#include "libs/foundation/FileSystem.h"
#include "libs/foundation/Text.h"
#include "libs/foundation/TextHash.h"
#include "libs/pocket-core/ManifestRules.h"
#include "libs/pocket-core/SecurePocketCryptoError.h"

#include <unordered_set>

#include <fmt/format.h>

namespace parvex::pocket {
namespace {

using enum SecurePocketCryptoError::Case;
using FoldedPaths = TextSet;

Path resolveContainedURL(const std::string& relativePath, const Path& root) {
    Path resolved = standardized(root / relativePath);
    if (!isInside(resolved, root)) {
        throw SecurePocketCryptoError(unsafeRelativePath, relativePath);
    }
    return resolved;
}

std::vector<std::string> foldedAncestorPaths(std::string_view relativePath) {
    std::vector<std::string> ancestors;
    for (auto end = relativePath.find('/'); end != std::string_view::npos; end = relativePath.find('/', end + 1)) {
        ancestors.push_back(text::foldedKey(relativePath.substr(0, end)));
    }
    return ancestors;
}

void requireNoEntryBelowAFile(std::span<const SecurePocketFolderEntry> entries, const FoldedPaths& filePaths) {
    for (const SecurePocketFolderEntry& entry : entries) {
        for (const std::string& ancestor : foldedAncestorPaths(entry.relativePath)) {
            if (filePaths.contains(ancestor)) {
                throw SecurePocketCryptoError(malformedManifest);
            }
        }
    }
}

DirectoryWritePlan makeFolderWritePlan(std::span<const SecurePocketFolderEntry> entries, std::size_t payloadCount,
                                       const Path& root) {
    DirectoryWritePlan plan{.rootURL = root};
    FoldedPaths allPaths;
    FoldedPaths filePaths;
    std::unordered_set<std::int64_t> usedPositions;
    for (const SecurePocketFolderEntry& entry : entries) {
        const std::string foldedPath = text::foldedKey(validatedRelativePath(entry.relativePath));
        if (!allPaths.insert(foldedPath).second) {
            throw SecurePocketCryptoError(duplicateOutputPath, entry.relativePath);
        }
        Path output = resolveContainedURL(pathFromOutside(entry.relativePath), root);
        if (entry.isDirectory) {
            plan.directoryURLs.push_back(std::move(output));
            continue;
        }
        const std::int64_t position = entry.payloadIndex.value_or(-1);
        if (position < 0 || std::cmp_greater_equal(position, payloadCount) || !usedPositions.insert(position).second) {
            throw SecurePocketCryptoError(malformedManifest);
        }
        filePaths.insert(foldedPath);
        plan.files.push_back({static_cast<std::size_t>(position), entry.relativePath, std::move(output)});
    }
    requireNoEntryBelowAFile(entries, filePaths);
    if (usedPositions.size() != payloadCount) {
        throw SecurePocketCryptoError(malformedManifest);
    }
    return plan;
}

} // namespace

DirectoryWritePlan makeWritePlan(const SecurePocketDecryptedItem& item, const Path& root) {
    DirectoryWritePlan plan{.rootURL = standardized(root)};
    if (!item.manifest.folderEntries.empty()) {
        return makeFolderWritePlan(item.manifest.folderEntries, item.payloads.size(), plan.rootURL);
    }
    for (std::size_t position = 0; position < item.payloads.size(); ++position) {
        const std::string name = fmt::format("payload-{}", position);
        plan.files.push_back({position, name, resolveContainedURL(name, plan.rootURL)});
    }
    return plan;
}

} // namespace parvex::pocket
