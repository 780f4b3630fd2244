#include "libs/foundation/FileInternals.h"
#include "libs/foundation/FileSystem.h"
#include "libs/foundation/Uuid.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>

namespace parvex {

using namespace disk;

namespace {

constexpr int temporaryNameAttempts = 16;
/// A write of more files than this has the disk take each such share of them while the rest are written.
constexpr std::size_t filesPerEarlySync = 1024;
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

/// Whether the name is one of an atomic write's temporaries: the prefix as `uniqueName` writes it, a hyphen, a UUID and
/// ".tmp". Nothing else of the folder, whatever its name begins with, is ever taken for one.
bool isTemporaryName(std::string_view name, std::string_view ownPrefix) {
    return name.size() == ownPrefix.size() + temporaryEndingLength && name.starts_with(ownPrefix) &&
           name[ownPrefix.size()] == '-' && name.ends_with(temporaryEnding) &&
           Uuid::parse(name.substr(ownPrefix.size() + 1, uuidLength)).has_value();
}

/// A new file in the folder that has no name, and so is gone with its descriptor unless it takes one; nothing where the
/// volume makes none.
std::optional<File> createUnnamed(SystemCalls& calls, const Folder& folder, const Path& shownAs, unsigned permissions) {
    const int result =
        attempt([&] { return calls.openAt(folder.descriptor(), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, permissions); });
    if (result >= 0) {
        return File(calls, result, shownAs);
    }
    // A kernel that knows no such files takes the flag for a folder to be written.
    if (result == -EOPNOTSUPP || result == -EISDIR) {
        return std::nullopt;
    }
    throw FileError(Case::open, shownAs, -result);
}

/// The new file with a second descriptor that keeps its lock; none of it is left when that fails.
LockedFile withLock(SystemCalls& calls, const Folder& folder, const std::string& name, File file) {
    ScopeExit discard([&] { attempt([&] { return calls.unlinkAt(folder.descriptor(), name.c_str(), 0); }); });
    File lock = file.duplicate();
    discard.dismiss();
    return {std::move(file), std::move(lock)};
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

/// Syncs a volume on a thread of its own whenever it is asked, once the sync under way has ended, so that the disk
/// takes the files of a long write while the rest are written and the sync that the write waits for at its end finds
/// less to do. That last sync alone makes the files durable, but an early one that fails fails the write as well: the
/// volume tells each of its descriptors once of a write-back that failed, so the last sync, through the same one, does
/// not hear again of what an early one heard. The thread is made when first asked, so a shorter write makes none.
class EarlySyncs {
public:
    EarlySyncs(SystemCalls& calls, const File& volume) : calls_(calls), volume_(volume) {}
    EarlySyncs(const EarlySyncs&) = delete;
    EarlySyncs& operator=(const EarlySyncs&) = delete;
    ~EarlySyncs() { end(); }

    void ask() {
        {
            const std::lock_guard lock(mutex_);
            isAsked_ = true;
        }
        if (thread_.joinable()) {
            asked_.notify_one();
            return;
        }
        try {
            thread_ = std::jthread([this] { syncWhenAsked(); });
        } catch (const std::system_error&) {
            // Without a thread to spare, the last sync does all of it.
        }
    }

    /// Waits for the sync under way, and gives the `errno` of the first that failed, or 0.
    int end() {
        {
            const std::lock_guard lock(mutex_);
            isEnding_ = true;
        }
        asked_.notify_one();
        if (thread_.joinable()) {
            thread_.join();
        }
        return failure_;
    }

private:
    void syncWhenAsked() {
        std::unique_lock lock(mutex_);
        for (;;) {
            asked_.wait(lock, [this] { return isAsked_ || isEnding_; });
            if (isEnding_) {
                return;
            }
            isAsked_ = false;
            lock.unlock();
            const int result = attempt([&] { return calls_.syncVolume(volume_.descriptor()); });
            lock.lock();
            if (result < 0 && failure_ == 0) {
                failure_ = -result;
            }
        }
    }

    SystemCalls& calls_;
    const File& volume_;
    std::mutex mutex_;
    std::condition_variable asked_;
    bool isAsked_ = false;
    bool isEnding_ = false;
    int failure_ = 0;
    std::jthread thread_; ///< last, so that it ends before the rest
};

/// What a write of several files does, whichever guarantee it gives: it opens each folder once and takes each path
/// apart as text, which matters for thousands of small files, makes the files, and puts each in its place.
class FilesWrittenTogether {
public:
    /// When a free name takes its file: before the sync that makes the file durable, which then makes the name durable
    /// too, or after it, when the name's folder is to be synced as well.
    enum class Named { beforeTheSync, afterTheSync };

    FilesWrittenTogether(const FileSystem& files, SystemCalls& calls, std::span<const FileContents> contents,
                         const AtomicWriteOptions& options, const std::function<void(const Path&)>& replaced)
        : calls_(calls),
          options_(options),
          replaced_(replaced),
          staging_(openFolders(files, contents)),
          temporaries_(stagingParent().openFolder(staging_.path().filename().string(), Links::refuse)) {}

    [[nodiscard]] std::size_t size() const { return targets_.size(); }
    /// The folder of the first file, on the volume of them all.
    [[nodiscard]] const Folder& firstFolder() const { return targets_.front().folder->folder; }

    /// The file's contents in a new file: one without a name in its folder, or in the staging folder where the volume
    /// makes none.
    [[nodiscard]] File write(std::size_t index) {
        Target& target = targets_[index];
        std::optional<File> file;
        if (volumeMakesUnnamedFiles_) {
            file = createUnnamed(calls_, target.folder->folder, target.contents->path, options_.permissions);
            volumeMakesUnnamedFiles_ = file.has_value();
        }
        if (!file) {
            target.staged = std::to_string(index);
            file = temporaries_.openItem(*target.staged, O_WRONLY | O_CREAT | O_EXCL, options_.permissions);
        }
        if (const FileContents& contents = *target.contents; contents.produce) {
            contents.produce(*file);
        } else {
            file->write(contents.bytes);
        }
        return std::move(*file);
    }

    /// A free name takes its file at once; a taken one has it wait in the staging folder. A file that is staged
    /// already waits there.
    void takeFreeName(std::size_t index, const File& file, Named named) {
        Target& target = targets_[index];
        if (target.staged) {
            return;
        }
        beforeTheFirstName();
        const int folder = target.folder->folder.descriptor();
        int code = -attempt([&] { return calls_.linkAt(file.descriptor(), folder, target.name.c_str()); });
        if (code == 0) {
            target.folder->hasNamesToSync |= named == Named::afterTheSync;
            if (replaced_) {
                replaced_(target.contents->path);
            }
            return;
        }
        if (code == EEXIST) {
            target.isTaken = true;
            target.staged = std::to_string(index);
            code = -attempt(
                [&] { return calls_.linkAt(file.descriptor(), temporaries_.descriptor(), target.staged->c_str()); });
        }
        if (code != 0) {
            throw FileError(Case::rename, target.contents->path, code);
        }
    }

    /// With every new file durable, the staged ones take their names, in the place of any file there, and the
    /// folders of names that no sync has made durable yet are synced; one that fails fails the write.
    void placeStagedAndSync() {
        beforeTheFirstName();
        for (Target& target : targets_) {
            if (!target.staged) {
                continue;
            }
            const Folder& folder = target.folder->folder;
            int code =
                target.isTaken ? EEXIST : renameToFreeName(calls_, temporaries_, *target.staged, folder, target.name);
            if (code == EEXIST) {
                if (requireReplaceable(folder, target.name) && options_.existing) {
                    options_.existing(target.contents->path);
                }
                code = renameBetween(calls_, temporaries_, *target.staged, folder, target.name, 0);
            }
            if (code != 0) {
                throw FileError(Case::rename, target.contents->path, code);
            }
            target.folder->hasNamesToSync = true;
            if (replaced_) {
                replaced_(target.contents->path);
            }
        }
        // A caller names the files next, in an index for instance, so a name that a power cut could still lose fails
        // the write, which the caller then undoes, before anything names it.
        for (const auto& [path, folder] : folders_) {
            if (folder.hasNamesToSync) {
                syncFolder(folder.folder);
            }
        }
    }

private:
    struct WrittenFolder {
        Folder folder;
        bool hasNamesToSync = false;
    };

    /// One of the files, and the name that it is to take.
    struct Target {
        WrittenFolder* folder;
        std::string name;
        const FileContents* contents;
        /// Its name in the staging folder, where it waits for its own when that is taken, or when the volume makes no
        /// unnamed files.
        std::optional<std::string> staged;
        bool isTaken = false;
    };

    /// Opens the folders of the files and the staging parent, refusing any on another mount than the first file's,
    /// and gives the staging folder.
    StagingFolder openFolders(const FileSystem& files, std::span<const FileContents> contents) {
        targets_.reserve(contents.size());
        for (const FileContents& file : contents) {
            const std::string item = options_.links == Links::follow
                                         ? systemPath(files.resolved(file.path), options_.links)
                                         : systemPath(file.path, options_.links);
            const auto [parent, name] = splitItem(item);
            auto folder = folders_.find(parent);
            if (folder == folders_.end()) {
                folder =
                    folders_.emplace(parent, WrittenFolder{Folder::open(calls_, Path(parent), options_.links)}).first;
            }
            targets_.push_back({&folder->second, std::string(name), &file});
        }
        if (!options_.stagingParent.empty()) {
            ownStagingParent_ =
                Folder::open(calls_, systemPath(options_.stagingParent, options_.links), options_.links);
        }
        // One sync of the volume reaches no file on another, and no rename from the staging folder reaches another
        // mount, a folder bound from the same volume included.
        const auto requireMount = [&](const Folder& folder) {
            if (folder.isOnOtherMount(firstFolder())) {
                throw FileError(Case::other, folder.path(), EXDEV);
            }
        };
        for (const auto& [path, folder] : folders_) {
            requireMount(folder.folder);
        }
        requireMount(stagingParent());
        return {files, stagingParent().path(), options_.temporaryPrefix};
    }

    [[nodiscard]] const Folder& stagingParent() const { return ownStagingParent_ ? *ownStagingParent_ : firstFolder(); }

    void beforeTheFirstName() {
        if (std::exchange(isBeforeTheFirstName_, false) && options_.beforeReplacing) {
            options_.beforeReplacing();
        }
    }

    SystemCalls& calls_;
    const AtomicWriteOptions& options_;
    const std::function<void(const Path&)>& replaced_;
    std::map<std::string, WrittenFolder, std::less<>> folders_;
    std::vector<Target> targets_;
    std::optional<Folder> ownStagingParent_;
    StagingFolder staging_;
    Folder temporaries_;
    bool volumeMakesUnnamedFiles_ = true;
    bool isBeforeTheFirstName_ = true;
};

} // namespace

LockedFile disk::createLocked(SystemCalls& calls, const Folder& folder, std::string_view prefix,
                              std::string_view ending, unsigned permissions) {
    for (int attempts = 1;; ++attempts) {
        const std::string name = uniqueName(prefix, ending);
        if (auto unnamed = createUnnamed(calls, folder, folder.path() / name, permissions)) {
            // No one else can open it yet, so the lock is sure to be ours.
            static_cast<void>(isLockedOrUnlockable(*unnamed));
            const int code =
                -attempt([&] { return calls.linkAt(unnamed->descriptor(), folder.descriptor(), name.c_str()); });
            if (code == 0) {
                return withLock(calls, folder, name, std::move(*unnamed));
            }
            if (code != EEXIST || attempts == temporaryNameAttempts) {
                throw FileError(Case::open, unnamed->path(), code);
            }
            continue;
        }
        try {
            File file = folder.openItem(name, O_WRONLY | O_CREAT | O_EXCL, permissions);
            if (isLockedOrUnlockable(file) && isStillNamed(folder, name, file)) {
                return withLock(calls, folder, name, std::move(file));
            }
            // A sweep took it between the two calls, and removes it.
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

    auto [temporary, lock] =
        createLocked(calls_, target.folder, options.temporaryPrefix, temporaryEnding, options.permissions);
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

void FileSystem::writeNamedOnceDurable(std::span<const FileContents> files, const AtomicWriteOptions& options,
                                       const std::function<void(const Path&)>& replaced) const {
    if (files.empty()) {
        return;
    }
    FilesWrittenTogether together(*this, calls_, files, options, replaced);
    std::vector<File> written;
    written.reserve(together.size());
    for (std::size_t index = 0; index < together.size(); ++index) {
        // The disk takes this file while the next is written.
        written.push_back(together.write(index));
        written.back().startWriteback();
    }
    for (File& file : written) {
        file.sync();
    }
    for (std::size_t index = 0; index < together.size(); ++index) {
        together.takeFreeName(index, written[index], FilesWrittenTogether::Named::afterTheSync);
        written[index].close();
    }
    together.placeStagedAndSync();
}

void FileSystem::writeDurableAtTheEnd(std::span<const FileContents> files, const AtomicWriteOptions& options,
                                      const std::function<void(const Path&)>& replaced) const {
    if (files.empty()) {
        return;
    }
    FilesWrittenTogether together(*this, calls_, files, options, replaced);
    const Folder& first = together.firstFolder();
    const File volume = first.openItem(".", O_RDONLY | O_DIRECTORY);
    EarlySyncs earlySyncs(calls_, volume);
    for (std::size_t index = 0; index < together.size(); ++index) {
        // Too many to keep open: a free name takes its file now, which the sync of the volume makes durable.
        File file = together.write(index);
        together.takeFreeName(index, file, FilesWrittenTogether::Named::beforeTheSync);
        file.close();
        if ((index + 1) % filesPerEarlySync == 0 && index + 1 < together.size()) {
            earlySyncs.ask();
        }
    }
    if (const int code = earlySyncs.end(); code != 0) {
        throw FileError(Case::sync, first.path(), code);
    }
    require(Case::sync, first.path(), [&] { return calls_.syncVolume(volume.descriptor()); });
    // Only now, with every new file durable, does one take the place of a file.
    together.placeStagedAndSync();
}

} // namespace parvex
