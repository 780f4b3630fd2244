#include "libs/foundation/FileInternals.h"
#include "libs/foundation/FileSystem.h"

#include <map>

#include <fcntl.h>

namespace parvex {

using namespace disk;

namespace {

constexpr int temporaryNameAttempts = 16;

void requireReplaceable(const Folder& folder, const std::string& name) {
    if (const auto existing = folder.statusOf(name)) {
        requireRegular(existing->type, folder.path() / name);
    }
}

void requireReplaceable(const Location& target) {
    requireReplaceable(target.folder, target.name);
}

/// False only when another open file holds the lock.
bool isLockedOrUnlockable(File& file) {
    try {
        return file.tryLock();
    } catch (const FileError& error) {
        if (!meansNoLocks(error.code)) {
            throw;
        }
        return true;
    }
}

/// False when a sweep that came between the making of the file and its locking removed it.
bool isStillNamed(const Folder& folder, const std::string& name, const File& file) {
    const auto found = folder.statusOf(name);
    const FileStatus held = file.status();
    return found && found->device == held.device && found->inode == held.inode;
}

struct Temporary {
    File file;
    /// Held until the rename, so that a sweep of leftovers in this process or another leaves the temporary alone.
    File lock;
};

Temporary createTemporary(SystemCalls& calls, const Folder& folder, const AtomicWriteOptions& options) {
    for (int attempts = 1;; ++attempts) {
        const std::string name = uniqueName(options.temporaryPrefix, ".tmp");
        try {
            File file = folder.openItem(name, O_WRONLY | O_CREAT | O_EXCL, options.permissions);
            ScopeExit discard([&] { attempt([&] { return calls.unlinkAt(folder.descriptor(), name.c_str(), 0); }); });
            File lock = folder.openItem(name, O_RDONLY | O_NOFOLLOW);
            if (isLockedOrUnlockable(lock) && isStillNamed(folder, name, file)) {
                discard.dismiss();
                return {std::move(file), std::move(lock)};
            }
            // A sweep took it between the two calls, and removes it.
            discard.dismiss();
            if (attempts == temporaryNameAttempts) {
                throw FileError(Case::other, file.path(), EWOULDBLOCK);
            }
        } catch (const FileError& error) {
            if (error.code != EEXIST || attempts == temporaryNameAttempts) {
                throw;
            }
        }
    }
}

} // namespace

void FileSystem::writeAtomically(const Path& path, ByteView bytes, const AtomicWriteOptions& options) const {
    writeAtomically(path, [bytes](File& file) { file.write(bytes); }, options);
}

void FileSystem::writeAtomically(const Path& path, const std::function<void(File&)>& produce,
                                 const AtomicWriteOptions& options) const {
    const Location target = locate(calls_, options.links == Links::follow ? resolved(path) : path, options.links);
    const int folder = target.folder.descriptor();
    requireReplaceable(target);

    auto [temporary, lock] = createTemporary(calls_, target.folder, options);
    const Path temporaryName = temporary.path().filename();
    ScopeExit discard([&] { attempt([&] { return calls_.unlinkAt(folder, temporaryName.c_str(), 0); }); });
    produce(temporary);
    temporary.sync();
    temporary.close();

    if (options.beforeReplacing) {
        options.beforeReplacing();
    }
    requireReplaceable(target);
    require(Case::rename, path,
            [&] { return calls_.renameAt(folder, temporaryName.c_str(), folder, target.name.c_str(), 0); });
    discard.dismiss();
    syncQuietly(target.folder);
}

void FileSystem::writeAtomically(std::span<const FileContents> files, const AtomicWriteOptions& options,
                                 const std::function<void(const Path&)>& replaced) const {
    if (files.empty()) {
        return;
    }
    // Each folder is opened once, which matters for thousands of small files.
    std::map<Path, Folder> folders;
    struct Target {
        const Folder* folder;
        std::string name;
        const FileContents* contents;
    };
    std::vector<Target> targets;
    for (const FileContents& file : files) {
        const Path path = options.links == Links::follow ? resolved(file.path) : file.path;
        const Path item = systemPath(options.links == Links::refuse ? standardized(path) : path);
        auto folder = folders.find(item.parent_path());
        if (folder == folders.end()) {
            folder = folders.emplace(item.parent_path(), Folder::open(calls_, item.parent_path(), options.links)).first;
        }
        targets.push_back({&folder->second, item.has_filename() ? item.filename().string() : ".", &file});
        requireReplaceable(*targets.back().folder, targets.back().name);
    }

    std::optional<Folder> ownParent;
    if (!options.stagingParent.empty()) {
        const Path& parent = options.stagingParent;
        ownParent = Folder::open(calls_, systemPath(options.links == Links::refuse ? standardized(parent) : parent),
                                 options.links);
    }
    const Folder& parent = ownParent ? *ownParent : *targets.front().folder;
    const StagingFolder staging(*this, parent.path(), options.temporaryPrefix);
    const Folder temporaries = parent.openFolder(staging.path().filename().string(), Links::refuse);
    for (std::size_t index = 0; index < targets.size(); ++index) {
        File temporary = temporaries.openItem(std::to_string(index), O_WRONLY | O_CREAT | O_EXCL, options.permissions);
        temporary.write(targets[index].contents->bytes);
        temporary.close();
    }
    const File volume = temporaries.openItem(".", O_RDONLY | O_DIRECTORY);
    require(Case::sync, staging.path(), [&] { return calls_.syncVolume(volume.descriptor()); });

    if (options.beforeReplacing) {
        options.beforeReplacing();
    }
    for (std::size_t index = 0; index < targets.size(); ++index) {
        const auto& [folder, name, contents] = targets[index];
        requireReplaceable(*folder, name);
        require(Case::rename, contents->path, [&] {
            return calls_.renameAt(temporaries.descriptor(), std::to_string(index).c_str(), folder->descriptor(),
                                   name.c_str(), 0);
        });
        if (replaced) {
            replaced(contents->path);
        }
    }
    for (const auto& [path, folder] : folders) {
        syncQuietly(folder);
    }
}

} // namespace parvex
