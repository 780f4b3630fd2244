// An item's manifest as it is once unsealed, which whoever made the item wrote: the rules it must keep, and the tree
// that its files would be written as.

#include "fuzz/Fuzzing.h"
#include "libs/foundation/Json.h"
#include "libs/pocket-core/DirectoryWritePlan.h"
#include "libs/pocket-core/ManifestRules.h"
#include "libs/pocket-core/SecurePocketCryptoError.h"

#include <algorithm>

namespace {

using namespace parvex;
using namespace parvex::pocket;

/// The payloads that the manifest gives sizes to, each of the first size given for it, in the order of the item.
std::vector<std::int64_t> declaredSizes(const SecurePocketItemManifest& manifest) {
    std::vector<std::int64_t> sizes(static_cast<std::size_t>(manifest.fileCount), 0);
    std::vector<bool> given(sizes.size());
    for (const SecurePocketFolderEntry& entry : manifest.folderEntries) {
        if (entry.payloadIndex && entry.byteCount && *entry.payloadIndex >= 0 &&
            *entry.payloadIndex < std::ssize(sizes) && !given[*entry.payloadIndex]) {
            sizes[*entry.payloadIndex] = *entry.byteCount;
            given[*entry.payloadIndex] = true;
        }
    }
    return sizes;
}

void checkPlan(const SecurePocketDecryptedItem& item, const Path& root) {
    DirectoryWritePlan plan;
    try {
        plan = makeWritePlan(item, root);
    } catch (const SecurePocketCryptoError& error) {
        // Every path of a manifest that passed its rules names something below the root.
        if (error.kind == SecurePocketCryptoError::Case::unsafeRelativePath) {
            __builtin_trap();
        }
        return;
    }
    std::vector<bool> written(item.payloads.size());
    for (const DirectoryWritePlan::File& file : plan.files) {
        if (file.payloadIndex >= written.size() || written[file.payloadIndex] || !isInside(file.outputURL, root)) {
            __builtin_trap();
        }
        written[file.payloadIndex] = true;
    }
    const bool isInsideRoot =
        std::ranges::all_of(plan.directoryURLs, [&](const Path& url) { return isInside(url, root); });
    if (!std::ranges::all_of(written, std::identity()) || !isInsideRoot) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto manifest = json::tryDecode<SecurePocketItemManifest>(fuzz::bytesOf(data, size), pocketCoding);
    if (!manifest) {
        return 0;
    }
    try {
        validateManifest(*manifest);
    } catch (const SecurePocketCryptoError&) {
        return 0;
    }
    // A manifest that may be sealed opens as it was.
    if (json::tryDecode<SecurePocketItemManifest>(json::encode(*manifest, pocketCoding), pocketCoding) != manifest) {
        __builtin_trap();
    }
    const std::vector<std::int64_t> sizes = declaredSizes(*manifest);
    try {
        DeclaredPayloadSizes(*manifest).checkAgreement();
        checkPayloadCoverage(*manifest, sizes);
    } catch (const SecurePocketCryptoError&) {
    }
    // The plan counts the payloads, whatever is in them.
    checkPlan({*manifest, std::vector<Bytes>(sizes.size())}, "/vault/item");
    return 0;
}
