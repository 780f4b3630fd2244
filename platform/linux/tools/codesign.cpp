// codesign --verify --deep --strict BUNDLE
//
// Succeeds when the bundle holds exactly what its manifest lists, and the manifest was signed with the release key that
// this tool's own application names. scripts/sign-release writes both files.

#include "libs/crypto/Curve25519.h"
#include "libs/crypto/FileDigest.h"
#include "libs/foundation/Base64.h"
#include "libs/foundation/Json.h"
#include "libs/foundation/SystemCalls.h"
#include "libs/foundation/Text.h"
#include "platform/linux/core/Bundles.h"
#include "platform/updater/UpdateFeed.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

namespace parvex::platform {
namespace {

constexpr std::string_view manifestPath = "Contents/_CodeSignature/Manifest.json";
constexpr std::string_view signaturePath = "Contents/_CodeSignature/Signature";
constexpr std::uint64_t largestManifest = 16'777'216;
constexpr int usageStatus = 2;

/// By path in the bundle: "file DIGEST", "program DIGEST" or "link DESTINATION".
using Manifest = std::map<std::string, std::string>;

std::string describe(const FileSystem& files, const Path& path, const FileStatus& status) {
    if (status.type == FileStatus::Type::symbolicLink) {
        return "link " + files.linkDestination(path).string();
    }
    const bool isProgram = (status.permissions & 0100) != 0;
    return (isProgram ? "program " : "file ") + crypto::fileSha256Hex(files.openForReading(path, Links::refuseLast));
}

void addContents(Manifest& manifest, const FileSystem& files, const Path& bundle, const Path& folder) {
    for (const std::string& name : files.list(bundle / folder)) {
        const Path item = folder / name;
        const FileStatus status = files.status(bundle / item).value_or(FileStatus());
        if (status.type == FileStatus::Type::folder) {
            addContents(manifest, files, bundle, item);
        } else if (item != manifestPath && item != signaturePath) {
            manifest[item] = describe(files, bundle / item, status);
        }
    }
}

void verify(const FileSystem& files, const Path& bundle) {
    // Never the key that the bundle under test names: anyone can sign with a key of their own.
    const auto key = base64::decode(text::trimmed(mainBundle(files).text(updatePublicKeyKey).value_or("")));
    if (!key || key->empty()) {
        throw Error("this build has no release key to check against");
    }
    const Bytes listing = files.read(bundle / manifestPath, largestManifest, Links::refuseLast);
    Bytes statement = toBytes("parvex-bundle\n");
    append(statement, listing);
    if (!crypto::ed25519Verify(*key, statement,
                               files.read(bundle / signaturePath, largestManifest, Links::refuseLast))) {
        throw Error("invalid signature");
    }
    Manifest actual;
    addContents(actual, files, bundle, {});
    if (actual != json::decode<Manifest>(listing)) {
        throw Error("a file was added, changed or removed after signing");
    }
}

int run(std::vector<std::string> arguments) {
    const bool verifies = std::erase(arguments, "--verify") > 0;
    // Every check is deep and strict.
    std::erase(arguments, "--deep");
    std::erase(arguments, "--strict");
    if (!verifies || arguments.size() != 1) {
        fmt::print(stderr, "usage: codesign --verify [--deep] [--strict] BUNDLE\n");
        return usageStatus;
    }
    try {
        SystemCalls calls;
        verify(FileSystem(calls), arguments.front());
        return EXIT_SUCCESS;
    } catch (const Error& error) {
        fmt::print(stderr, "{}: {}\n", arguments.front(), error.what());
        return EXIT_FAILURE;
    }
}

} // namespace
} // namespace parvex::platform

int main(int argumentCount, char** arguments) {
    return parvex::platform::run({arguments + 1, arguments + argumentCount});
}
