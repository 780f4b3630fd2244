#include "libs/foundation/FileInternals.h"
#include "libs/foundation/FileSystem.h"
#include "libs/foundation/Text.h"
#include "libs/foundation/Uuid.h"

namespace parvex {

namespace {

/// A sweeper that locked the new folder before us is about to remove it.
constexpr int lockAttempts = 16;
constexpr std::size_t uuidLength = 36;

/// Whether the name is one that `uniqueName` makes from the prefix.
bool isNamedBy(std::string_view name, std::string_view prefix) {
    if (name.ends_with(".tmp")) {
        name.remove_suffix(4);
    }
    if (!name.starts_with(prefix) || name.size() < prefix.size() + uuidLength + 1) {
        return false;
    }
    const std::string_view rest = name.substr(prefix.size());
    return rest.front() == '-' && rest[rest.size() - uuidLength - 1] == '-' &&
           Uuid::parse(rest.substr(rest.size() - uuidLength)).has_value();
}

/// False when someone holds the item. An item that is neither folder nor file is no one's, and gets no lock.
bool tryLockItem(const FileSystem& files, const Path& path, std::optional<File>& lock) {
    switch (files.typeOf(path).value_or(FileStatus::Type::other)) {
    case FileStatus::Type::folder: lock = files.tryLockFolder(path); return lock.has_value();
    case FileStatus::Type::regular: lock = files.tryLockFile(path); return lock.has_value();
    default: return true;
    }
}

} // namespace

StagingFolder::StagingFolder(const FileSystem& files, const Path& parent, std::string_view prefix) : files_(files) {
    static_cast<void>(sweep(files, parent, prefix));
    bool isUnlocked = false;
    for (int attempts = 1;; ++attempts) {
        path_ = parent / disk::uniqueName(prefix, "");
        try {
            files_.createFolder(path_, S_IRWXU);
        } catch (const FileError& error) {
            // A folder that takes no new item, on a full or read-only disk, is the user's folder.
            throw error.path == path_ ? FileError(error.kind, parent, error.code, error.byteCount) : error;
        }
        ScopeExit discard([&] { files_.tryRemove(path_); });
        try {
            lock_ = files_.tryLockFolder(path_);
        } catch (const FileError& error) {
            if (!disk::meansNoLocks(error.code)) {
                throw;
            }
            isUnlocked = true;
        }
        if (lock_) {
            // A sweep that came between the two steps may have removed the folder that the lock now holds.
            const FileStatus held = lock_->status();
            const auto found = files_.status(path_);
            if (!found || found->device != held.device || found->inode != held.inode) {
                lock_.reset();
            }
        }
        if (lock_ || isUnlocked) {
            discard.dismiss();
            break;
        }
        // A sweep that locked it first removes it.
        discard.dismiss();
        path_.clear();
        if (attempts == lockAttempts) {
            break;
        }
    }
    if (!lock_ && !isUnlocked) {
        throw FileError(FileError::Case::other, parent, EWOULDBLOCK);
    }
}

StagingFolder::StagingFolder(StagingFolder&& other) noexcept
    : files_(other.files_), path_(std::exchange(other.path_, {})), lock_(std::exchange(other.lock_, std::nullopt)) {}

StagingFolder::~StagingFolder() {
    if (!path_.empty()) {
        files_.tryRemove(path_);
    }
}

Path StagingFolder::release() {
    lock_.reset();
    return std::exchange(path_, {});
}

FileError StagingFolder::relocated(const FileError& error, const Path& shown, const Path& inner) const {
    const auto isWithin = [&](const Path& folder) { return error.path == folder || isInside(error.path, folder); };
    if (path_.empty() || !isWithin(path_)) {
        return error;
    }
    const Path innerFolder = inner.empty() ? Path() : path_ / inner;
    const Path place =
        !innerFolder.empty() && isWithin(innerFolder) ? shown / error.path.lexically_relative(innerFolder) : shown;
    return {error.kind, standardized(place), error.code, error.byteCount};
}

std::vector<Path> StagingFolder::sweep(const FileSystem& files, const Path& parent, std::string_view prefix) noexcept {
    std::vector<Path> removed;
    try {
        if (!files.isFolder(parent)) {
            return removed;
        }
        files.finishReplacements(parent);
        for (const std::string& name : files.list(parent)) {
            if (!isNamedBy(name, prefix)) {
                continue;
            }
            const Path item = parent / name;
            try {
                std::optional<File> lock;
                if (!tryLockItem(files, item, lock) ||
                    // A volume mounted there, as a disk image's, holds the user's own files.
                    (lock && files.isFolder(item) && files.holdsMountPoint(item))) {
                    continue;
                }
                if (files.tryRemove(item)) {
                    files.reportLeftover(item);
                    removed.push_back(item);
                }
            } catch (const FileError&) {
                // Gone meanwhile, or not ours to open: the next sweep tries again.
            }
        }
    } catch (const std::exception&) {
        // A folder that cannot be listed holds nothing that could be removed.
    }
    return removed;
}

} // namespace parvex
