#include "libs/foundation/FileInternals.h"
#include "libs/foundation/FileSystem.h"
#include "libs/foundation/Uuid.h"

#include <map>

#include <fcntl.h>

namespace parvex {

using namespace disk;

namespace {

constexpr int temporaryNameAttempts = 16;
/// A write of up to this many files syncs each of them; one of more, their volume once. A sync of each of thousands
/// would wait for the disk thousands of times, while a sync of the volume also waits for whatever else is on its way
/// to the disk, such as the files of other programs, however much that is.
constexpr std::size_t filesSyncedEach = 16;
constexpr std::string_view temporaryEnding = ".tmp";
constexpr std::size_t uuidLength = 36;
/// What `uniqueName` puts after the prefix of a temporary.
constexpr std::size_t temporaryEndingLength = 1 + uuidLength + temporaryEnding.size();

/// Whether there is a file to replace.
bool requireReplaceable(const Folder& folder, const std::string& name) {
    const auto existing = folder.statusOf(name);
    if (existing) {
        requireRegular(existing->type, folder.path() / name);
    }
    return existing.has_value();
}

bool requireReplaceable(const Location& target) {
    return requireReplaceable(target.folder, target.name);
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

/// Whether the name is one that `createTemporary` makes: the prefix as `uniqueName` writes it, a hyphen, a UUID and
/// ".tmp". Nothing else of the folder, whatever its name begins with, is ever taken for one.
bool isTemporaryName(std::string_view name, std::string_view ownPrefix) {
    return name.size() == ownPrefix.size() + temporaryEndingLength && name.starts_with(ownPrefix) &&
           name[ownPrefix.size()] == '-' && name.ends_with(temporaryEnding) &&
           Uuid::parse(name.substr(ownPrefix.size() + 1, uuidLength)).has_value();
}

/// Removes the temporaries that writes with this prefix, cut short by a crash, left in the folder: those that no one
/// holds locked, which a write under way, in this process or another, does until its rename. On a volume that keeps
/// no locks none can be told from a write under way, and all stay.
void removeLeftoverTemporaries(const FileSystem& files, SystemCalls& calls, const Folder& folder,
                               const std::string& prefix) noexcept {
    try {
        const std::string sample = uniqueName(prefix, temporaryEnding);
        const std::string_view ownPrefix = std::string_view(sample).substr(0, sample.size() - temporaryEndingLength);
        for (const std::string& name : folder.names()) {
            if (!isTemporaryName(name, ownPrefix)) {
                continue;
            }
            try {
                File held = folder.openItem(name, O_RDONLY | O_NOFOLLOW);
                if (held.status().type != FileStatus::Type::regular || !held.tryLock() ||
                    !isStillNamed(folder, name, held)) {
                    continue;
                }
                if (attempt([&] { return calls.unlinkAt(folder.descriptor(), name.c_str(), 0); }) == 0) {
                    files.reportLeftover(folder.path() / name);
                }
            } catch (const FileError&) {
                // Gone meanwhile, not ours to open, or on a volume without locks: it stays.
            }
        }
    } catch (const std::exception&) {
        // A folder that cannot be listed now is swept by a later write.
    }
}

/// Whether a sweep of the folder's temporaries of that prefix is still to come in this process.
bool isFirstWrite(SweptFolders& swept, const Folder& folder, const std::string& prefix) {
    const FileStatus status = folder.status();
    const std::lock_guard lock(swept.mutex);
    return swept.folders.emplace(status.device, status.inode, prefix).second;
}

struct Temporary {
    File file;
    /// Held until the rename, so that a sweep of leftovers in this process or another leaves the temporary alone.
    File lock;
};

Temporary createTemporary(SystemCalls& calls, const Folder& folder, const AtomicWriteOptions& options) {
    for (int attempts = 1;; ++attempts) {
        const std::string name = uniqueName(options.temporaryPrefix, temporaryEnding);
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
    if (requireReplaceable(target) && options.existing) {
        options.existing(path);
    }
    // A write of this kind that a crash cut short left its partial file here. Once a process is enough: only a
    // crash of another process can leave one later, and it goes at the next start of any process that writes there.
    // Thousands of files written into one folder are so not each preceded by a listing of it.
    if (isFirstWrite(*sweptFolders_, target.folder, options.temporaryPrefix)) {
        removeLeftoverTemporaries(*this, calls_, target.folder, options.temporaryPrefix);
    }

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
        bool wasFree = false;
    };
    std::vector<Target> targets;
    for (const FileContents& file : files) {
        const Path path = options.links == Links::follow ? resolved(file.path) : file.path;
        const Path item = systemPath(options.links == Links::refuse ? standardized(path) : path);
        auto folder = folders.find(item.parent_path());
        if (folder == folders.end()) {
            folder = folders.emplace(item.parent_path(), Folder::open(calls_, item.parent_path(), options.links)).first;
        }
        Target& target =
            targets.emplace_back(&folder->second, item.has_filename() ? item.filename().string() : ".", &file);
        target.wasFree = !requireReplaceable(*target.folder, target.name);
        if (!target.wasFree && options.existing) {
            options.existing(file.path);
        }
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
    const bool syncsEach = targets.size() <= filesSyncedEach;
    std::vector<File> written;
    for (std::size_t index = 0; index < targets.size(); ++index) {
        File temporary = temporaries.openItem(std::to_string(index), O_WRONLY | O_CREAT | O_EXCL, options.permissions);
        if (const FileContents& contents = *targets[index].contents; contents.produce) {
            contents.produce(temporary);
        } else {
            temporary.write(contents.bytes);
        }
        if (syncsEach) {
            // The disk takes this file while the next is written.
            temporary.startWriteback();
            written.push_back(std::move(temporary));
        } else {
            temporary.close();
        }
    }
    if (syncsEach) {
        for (File& temporary : written) {
            temporary.sync();
            temporary.close();
        }
    } else {
        const File volume = temporaries.openItem(".", O_RDONLY | O_DIRECTORY);
        require(Case::sync, staging.path(), [&] { return calls_.syncVolume(volume.descriptor()); });
    }

    if (options.beforeReplacing) {
        options.beforeReplacing();
    }
    for (std::size_t index = 0; index < targets.size(); ++index) {
        const auto& [folder, name, contents, wasFree] = targets[index];
        const std::string temporary = std::to_string(index);
        // A name that was free takes the file only while it still is, and one that was not is looked at again: so
        // each target is asked once in all, unless another has taken it meanwhile.
        int code = wasFree ? renameToFreeName(calls_, temporaries, temporary, *folder, name) : EEXIST;
        if (code == EEXIST) {
            requireReplaceable(*folder, name);
            code = renameBetween(calls_, temporaries, temporary, *folder, name, 0);
        }
        if (code != 0) {
            throw FileError(Case::rename, contents->path, code);
        }
        if (replaced) {
            replaced(contents->path);
        }
    }
    for (const auto& [path, folder] : folders) {
        syncQuietly(folder);
    }
}

} // namespace parvex
