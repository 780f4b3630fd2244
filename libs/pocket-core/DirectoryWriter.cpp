#include "libs/pocket-core/DirectoryWriter.h"

#include "libs/pocket-core/DirectoryWritePlan.h"
#include "libs/pocket-core/SecurePocketCryptoError.h"

namespace parvex::pocket {
namespace {

using Type = FileStatus::Type;

/// Less what the user's umask takes away.
constexpr unsigned defaultFilePermissions = 0666;

[[noreturn]] void refuseDestination() {
    throw SecurePocketCryptoError(SecurePocketCryptoError::Case::unsupportedDestination);
}

void ensureNoSymbolicLinkPath(const FileSystem& files, const Path& path) {
    if (files.firstSymbolicLinkInPath(path)) {
        refuseDestination();
    }
}

/// Whether something of that type is there already. Anything else, a link included, is refused.
bool ensureAbsentOr(Type type, const FileSystem& files, const Path& path) {
    const auto status = files.status(path);
    if (status && status->type != type) {
        refuseDestination();
    }
    return status.has_value();
}

bool ensureDirectory(const FileSystem& files, const Path& folder) {
    ensureNoSymbolicLinkPath(files, folder);
    return ensureAbsentOr(Type::folder, files, folder);
}

bool ensureReplaceableFile(const FileSystem& files, const Path& file) {
    return ensureAbsentOr(Type::regular, files, file);
}

void ensureDirectoryChain(const FileSystem& files, const Path& folder, const Path& root) {
    Path walked = root;
    for (const Path& name : folder.lexically_relative(root)) {
        walked /= name;
        ensureAbsentOr(Type::folder, files, walked);
    }
}

void validateDestinationPlan(const FileSystem& files, const DirectoryWritePlan& plan) {
    ensureDirectory(files, plan.rootURL);
    for (const Path& folder : plan.directoryURLs) {
        ensureDirectoryChain(files, folder, plan.rootURL);
    }
    for (const DirectoryWritePlan::File& file : plan.files) {
        ensureDirectoryChain(files, file.outputURL.parent_path(), plan.rootURL);
        ensureReplaceableFile(files, file.outputURL);
    }
}

StagingFolder makeStagingDirectory(const FileSystem& files, const Path& destination) {
    const Path parent = parentFolder(destination);
    files.createFolders(parent, 0777, Links::refuse);
    return {files, parent, ".SecurePocketDecrypt-" + lastComponent(destination)};
}

void writeStagedFiles(const FileSystem& files, const DirectoryWritePlan& plan, std::span<const Bytes> payloads) {
    files.createFolder(plan.rootURL);
    for (const Path& folder : plan.directoryURLs) {
        files.createFolders(folder);
    }
    for (const DirectoryWritePlan::File& file : plan.files) {
        files.createFolders(file.outputURL.parent_path());
        files.writeAtomically(file.outputURL, payloads[file.payloadIndex], {.permissions = defaultFilePermissions});
    }
}

void moveStagedTree(const FileSystem& files, const Path& source, const Path& target);

/// The target is looked at again, since it may have changed while the files were staged.
void mergeStagedItem(const FileSystem& files, const Path& source, const Path& target) {
    if (files.status(source).value_or(FileStatus{}).type == Type::folder) {
        moveStagedTree(files, source, target);
        return;
    }
    ensureNoSymbolicLinkPath(files, target);
    if (ensureReplaceableFile(files, target)) {
        files.renameOver(source, target);
    } else {
        files.move(source, target);
    }
}

void moveStagedTree(const FileSystem& files, const Path& source, const Path& target) {
    if (!ensureDirectory(files, target)) {
        files.move(source, target);
        return;
    }
    for (const std::string& name : files.list(source)) {
        mergeStagedItem(files, source / name, target / name);
    }
}

} // namespace

void writeDecryptedItem(const FileSystem& files, const SecurePocketDecryptedItem& item, const Path& destination) {
    const Path root = standardized(destination);
    ensureNoSymbolicLinkPath(files, root);

    // One level down, the tree is private while it is staged and still arrives with the default permissions.
    const StagingFolder staging = makeStagingDirectory(files, root);
    const DirectoryWritePlan staged = makeWritePlan(item, staging.path() / "Contents");
    staging.speakingAs(
        root,
        [&] {
            writeStagedFiles(files, staged, item.payloads);
            validateDestinationPlan(files, makeWritePlan(item, root));
            moveStagedTree(files, staged.rootURL, root);
        },
        "Contents");
}

} // namespace parvex::pocket
