#include "libs/secure-archive/SafeFileSteps.h"

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Text.h"
#include "libs/secure-archive/SafePaths.h"
#include "libs/secure-archive/SecureArchiveError.h"

#include <algorithm>

#include <fmt/format.h>

namespace parvex::safes {
namespace {

using Case = SecureArchiveError::Case;

constexpr unsigned privateFolderPermissions = 0700;
constexpr unsigned defaultFolderPermissions = 0777;

void createFoldersWithoutLinks(const FileSystem& files, const Path& folder, unsigned permissions) {
    requireNoSymbolicLink(files, folder);
    files.createFolders(folder, permissions, Links::refuse);
    requireNoSymbolicLink(files, folder);
}

} // namespace

void requireNoSymbolicLink(const FileSystem& files, const Path& path) {
    if (const auto link = files.firstSymbolicLinkInPath(path)) {
        throw SecureArchiveError::linkInPath(link->native());
    }
}

File openRegularFileNoFollow(const FileSystem& files, const Path& path) {
    try {
        return files.openForReading(path, Links::refuse);
    } catch (const FileError& error) {
        if (error.code == 0) {
            throw SecureArchiveError(Case::unsupportedFileType, error.path.native());
        }
        throw;
    }
}

std::size_t PieceReader::read(File& file, std::span<std::uint8_t> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const auto piece = piece_.writable().first(std::min(pieceSize, buffer.size() - filled));
        const std::size_t count = file.read(piece);
        std::ranges::copy(piece.first(count), buffer.subspan(filled).begin());
        filled += count;
        if (count < piece.size()) {
            break;
        }
    }
    return filled;
}

StagingFolder makeTemporaryWorkFolder(const FileSystem& files, const Path& temporaryDirectory, std::string_view name) {
    const Path base = temporaryDirectory / name;
    createFoldersWithoutLinks(files, base, privateFolderPermissions);
    return {files, base, workFolderPrefix};
}

StagingFolder makeSiblingWorkFolder(const FileSystem& files, const Path& target, std::string_view prefix) {
    const Path parent = parentFolder(target);
    createFoldersWithoutLinks(files, parent, defaultFolderPermissions);
    // What a crash left of an operation on any item of the folder holds its plaintext too, and may have been meant for
    // an item that is never chosen there again. Only unlocked folders with the whole form of a work folder's name go.
    std::ignore = StagingFolder::sweep(files, parent, fmt::format(".{}", prefix));
    return {files, parent, fmt::format(".{}-{}", prefix, lastComponent(target))};
}

Path replacementDirectory(const FileSystem& files, const Path& item) {
    Path folder = parentFolder(item);
    while (folder.has_relative_path() && !files.exists(folder)) {
        folder = parentFolder(folder);
    }
    return folder;
}

void moveArchiveIntoPlace(const FileSystem& files, const Path& destination, const Path& staged) {
    const Path parent = parentFolder(destination);
    createFoldersWithoutLinks(files, parent, defaultFolderPermissions);
    const Path staging = parentFolder(staged);
    if (itemType(files, destination) == FileStatus::Type::regular && parentFolder(staging) == parent) {
        // A file renamed from another folder over one that a file manager shows looks to it like that file leaving,
        // and Thunar lists the Safe no more. So the file first comes beside its destination, under its staging
        // folder's name, which the sweep of that staging removes too should a crash leave it there; held locked
        // meanwhile, so that no sweep takes it.
        std::optional<File> held;
        try {
            held = files.tryLockFile(staged);
        } catch (const FileError&) {
            // A volume without locks, where no sweep removes it.
        }
        const Path beside = parent / (lastComponent(staging) + ".tmp");
        files.move(staged, beside);
        ScopeExit discard([&] { files.tryRemove(beside); });
        files.replace(destination, beside);
        discard.dismiss();
    } else {
        files.renameOver(staged, destination);
    }
    try {
        files.sync(parent);
    } catch (const FileError&) {
        // The new file is in place, and an error would tell the user that the old one still is.
    }
}

std::optional<FileStatus::Type> itemType(const FileSystem& files, const Path& path) {
    const auto status = files.status(path);
    return status ? std::optional(status->type) : std::nullopt;
}

} // namespace parvex::safes
