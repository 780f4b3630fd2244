#include "libs/foundation/FileInternals.h"
#include "libs/foundation/FileSystem.h"

#include <algorithm>
#include <cstdio>

#include <fcntl.h>

namespace parvex {

using namespace disk;

namespace {

constexpr std::uint64_t smallestCopyBuffer = 4096;
constexpr std::uint64_t largestCopyBuffer = 1024 * 1024;

/// Without set-user-ID and set-group-ID: the copy has another owner.
constexpr unsigned copiedPermissions = ACCESSPERMS | S_ISVTX;

/// 0, or the `errno`.
int renameItem(SystemCalls& calls, const Path& from, const Path& to, unsigned flags) {
    const std::string source = systemPath(from);
    const std::string target = systemPath(to);
    return -attempt([&] { return calls.renameAt(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), flags); });
}

void copyContents(File& source, File& target, std::uint64_t expectedSize) {
    Bytes buffer(std::clamp(expectedSize, smallestCopyBuffer, largestCopyBuffer));
    while (const std::size_t count = source.read(buffer)) {
        target.write(ByteView(buffer).first(count));
    }
    target.close();
}

void copyAttributes(const FileSystem& files, const FileStatus& original, const Path& to) {
    try {
        files.setModificationDate(to, original.modified);
        if (original.type != Type::symbolicLink) {
            files.setPermissions(to, original.permissions & copiedPermissions);
        }
    } catch (const FileError& error) {
        // Memory cards and network shares often keep no attributes.
        if (error.code != EPERM && error.code != EOPNOTSUPP && error.code != ENOSYS) {
            throw;
        }
    }
}

/// The copy stays private and writable until it is complete. `isCreated` turns true once the name is ours.
void copyItem(const FileSystem& files, const Path& from, const Path& to, bool& isCreated) {
    const auto original = files.status(from);
    if (!original) {
        throw FileError(Case::open, from, ENOENT);
    }
    if (original->type == Type::folder) {
        files.createFolder(to, S_IRWXU);
        isCreated = true;
        for (const std::string& name : files.list(from)) {
            copyItem(files, from / name, to / name, isCreated);
        }
    } else if (original->type == Type::symbolicLink) {
        files.createSymbolicLink(to, files.linkDestination(from));
        isCreated = true;
    } else {
        requireRegular(original->type, from);
        File source = files.openForReading(from, Links::refuseLast);
        File target = files.create(to);
        isCreated = true;
        copyContents(source, target, original->size);
    }
    copyAttributes(files, *original, to);
}

void moveAcrossVolumes(const FileSystem& files, const Path& from, const Path& to) {
    files.copy(from, to);
    ScopeExit discard([&] { files.tryRemove(to); });
    if (const Path copy = files.resolved(parentFolder(to)) / lastComponent(to); files.typeOf(copy) == Type::regular) {
        files.sync(copy);
        files.sync(copy.parent_path());
    } else {
        files.syncVolume(copy.parent_path());
    }
    // From here on the copy may be the only whole one.
    discard.dismiss();
    files.removeTree(from);
}

} // namespace

void FileSystem::move(const Path& from, const Path& to) const {
    int code = renameItem(calls_, from, to, RENAME_NOREPLACE);
    if (code == EINVAL) {
        // Some network and FUSE volumes do not know the flag.
        code = exists(to) ? EEXIST : renameItem(calls_, from, to, 0);
    }
    if (code == EXDEV) {
        moveAcrossVolumes(*this, from, to);
    } else if (code != 0) {
        throw FileError(Case::rename, code == EEXIST ? to : from, code);
    }
}

void FileSystem::renameOver(const Path& from, const Path& to) const {
    if (const int code = renameItem(calls_, from, to, 0); code != 0) {
        throw FileError(Case::rename, to, code);
    }
}

void FileSystem::copy(const Path& from, const Path& to) const {
    if (typeOf(from) == Type::folder && isInside(resolved(to), resolved(from))) {
        throw FileError(Case::other, to, EINVAL);
    }
    bool isCreated = false;
    ScopeExit discard([&] {
        if (isCreated) {
            tryRemove(to);
        }
    });
    copyItem(*this, from, to, isCreated);
    discard.dismiss();
}

} // namespace parvex
