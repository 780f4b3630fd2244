#pragma once

#include "libs/foundation/File.h"

#include <concepts>
#include <functional>
#include <memory>

namespace parvex {

/// What an operation does about symbolic links. Those that the system made are always let through: "/etc", "/tmp" and
/// "/var", and for any user but root every link that root owns in a folder that root owns and no one else can write.
/// So is the link that `FileSystem::replaceByLink` made: the user's own, in a folder that others cannot write, leading
/// to a version of it beside it (a dot, its name, a hyphen and a UUID).
///
/// Every operation finds its item the same way: it opens the folder above, one component at a time without following
/// a link under `refuse`, and then works on the item by name in that open folder, never following a link there unless
/// told to. So what is refused is refused even when a link takes the place of the item, or of a folder above it, while
/// the operation runs: it then fails or goes on in the folder that it has open, and touches nothing the link leads to.
/// An operation on a link itself (its date, its removal, its destination) acts on the link and follows nothing.
enum class Links {
    refuse,     ///< none anywhere in the path
    refuseLast, ///< the folders above may be links, the item may not
    follow,
};

struct AtomicWriteOptions {
    /// The temporary is named by this, a hyphen, a UUID and ".tmp".
    std::string temporaryPrefix = ".parvex";
    unsigned permissions = 0600;
    Links links = Links::refuse;
    /// Runs when the temporary is complete, just before the rename; throwing abandons the write.
    std::function<void()> beforeReplacing;
    /// Hears of each target that holds a file before it is replaced, so that the caller can keep what it held.
    std::function<void(const Path&)> existing;
    /// Where a write of several files stages them, on their volume; beside the first file when empty. The staging
    /// sweeps this folder first, so a folder of few items keeps that sweep short.
    Path stagingParent;
};

/// One of several files that are written together.
struct FileContents {
    Path path;
    ByteView bytes;
    /// When set, writes the contents piece by piece in place of `bytes`; throwing abandons the whole write.
    std::function<void(File&)> produce;
};

struct SweptFolders;

/// The one way to the disk. Operations throw `FileError`, never wait on a FIFO, and may be called from any thread.
class FileSystem {
public:
    enum class LastComponent { included, excluded };
    /// What `replaceByLink` does with an item at the target: puts the link in its place, or, as `move` does, fails
    /// (EEXIST) and leaves it as it is, also one that comes meanwhile.
    enum class ExistingTarget { replace, refuse };

    /// Told of every leftover that a sweep removes, to log it; called on the sweeping thread.
    using LeftoverReport = std::function<void(const Path&)>;

    explicit FileSystem(SystemCalls& calls, LeftoverReport leftoverRemoved = {});

    /// Nothing only when the item is known to be absent (ENOENT, ENOTDIR). Of a link itself, unless following.
    [[nodiscard]] std::optional<FileStatus> status(const Path& path, Links links = Links::refuseLast) const;
    /// Like `status`, for callers to whom a question without an answer is a "no". Never throws.
    [[nodiscard]] std::optional<FileStatus::Type> typeOf(const Path& path, Links links = Links::refuseLast) const;
    /// Whether the name is taken; a dangling link takes it. Throws when that cannot be told.
    [[nodiscard]] bool exists(const Path& path) const { return status(path).has_value(); }
    [[nodiscard]] bool isSymbolicLink(const Path& path) const { return typeOf(path) == FileStatus::Type::symbolicLink; }
    /// Follows links. Never throws.
    [[nodiscard]] bool isFolder(const Path& path) const;
    [[nodiscard]] bool isExecutableFile(const Path& path) const;

    /// The first link on the standardized path, other than those that the system made. Never throws.
    [[nodiscard]] std::optional<Path> firstSymbolicLinkInPath(const Path& path,
                                                              LastComponent last = LastComponent::included) const;
    /// With links resolved as far as the path exists. Never throws.
    [[nodiscard]] Path resolved(const Path& path) const;
    [[nodiscard]] Path linkDestination(const Path& link, Links links = Links::refuseLast) const;
    /// The names in a folder, sorted by their bytes.
    [[nodiscard]] std::vector<std::string> list(const Path& folder, Links links = Links::follow) const;

    /// Regular files only.
    [[nodiscard]] File openForReading(const Path& path, Links links = Links::refuse) const;
    /// A new file; an existing name fails with EEXIST.
    [[nodiscard]] File create(const Path& path, unsigned permissions = 0600, Links links = Links::refuseLast) const;
    /// An existing regular file as it is, or a new one.
    [[nodiscard]] File openForWriting(const Path& path, unsigned permissions = 0600,
                                      Links links = Links::refuseLast) const;

    /// Waits for the advisory lock of a folder, which threads and processes share. It lasts as long as the result.
    [[nodiscard]] File lockFolder(const Path& path) const;
    /// The same without waiting: nothing when another open file holds the lock. Not through a link.
    [[nodiscard]] std::optional<File> tryLockFolder(const Path& path) const;
    /// The advisory lock of a regular file, without waiting. Not through a link.
    [[nodiscard]] std::optional<File> tryLockFile(const Path& path) const;

    /// The whole regular file; `tooLarge` above the limit, also when it grows meanwhile.
    [[nodiscard]] Bytes read(const Path& path, std::uint64_t limit, Links links = Links::refuse) const;
    /// Nothing in place of any error.
    [[nodiscard]] std::optional<Bytes> tryRead(const Path& path, std::uint64_t limit,
                                               Links links = Links::refuse) const;

    /// Sibling temporary, fsync, rename, fsync of the folder, all relative to the folder's descriptor. A failure
    /// leaves the old file and no temporary. Only a regular file is replaced. The first write with a prefix into a
    /// folder removes the temporaries of that prefix that a crash left there and no one holds.
    void writeAtomically(const Path& path, ByteView bytes, const AtomicWriteOptions& options = {}) const;
    /// The same, for contents that are produced piece by piece.
    void writeAtomically(const Path& path, const std::function<void(File&)>& produce,
                         const AtomicWriteOptions& options = {}) const;
    /// Writes a few files on one volume, each whole at its name from the moment it has one, and each synced: none
    /// takes its name before all of them are durable, so that a power cut never leaves a name with a file that it could
    /// lose. A file is made without a name and takes a free one with a link that replaces nothing. A file whose name is
    /// taken, or one on a volume that makes no unnamed files, waits in a staging folder (`stagingParent`) and takes the
    /// place of the other only once all are durable, so that nothing that was there is lost; `existing` hears of the
    /// file there just before. `replaced` hears of each file as it takes its name, so that a caller can remove or put
    /// back those when a later one fails. `beforeReplacing` runs before the first takes its name. The call returns
    /// only once every name is durable too: a folder whose sync fails fails it. Files on several mounts, the staging
    /// parent's included, are refused (EXDEV) before anything is written, a folder bound from the same volume too.
    void writeNamedOnceDurable(std::span<const FileContents> files, const AtomicWriteOptions& options = {},
                               const std::function<void(const Path&)>& replaced = {}) const;
    /// The same for many files, which one sync of their volume makes durable together in place of two syncs for each
    /// file: a free name takes its file as soon as it is written, and all are durable when the call returns. Until
    /// then a power cut may leave a name that was free with a file that is not durable: name them in a file written
    /// afterwards, as an index does. A file that takes the place of another still does so only once all are durable.
    /// A long write also syncs the volume meanwhile, on a thread of its own, so that the disk takes its first files
    /// while the rest are written.
    void writeDurableAtTheEnd(std::span<const FileContents> files, const AtomicWriteOptions& options = {},
                              const std::function<void(const Path&)>& replaced = {}) const;
    /// Truncates and writes through one descriptor: a failure leaves the file short.
    void rewriteInPlace(const Path& path, ByteView bytes, Links links = Links::refuseLast) const;

    /// Fails when the name is taken.
    void createFolder(const Path& path, unsigned permissions = 0777, Links links = Links::refuseLast) const;
    /// With the folders above it; an existing folder is fine, and so is a link to one when following.
    void createFolders(const Path& path, unsigned permissions = 0777, Links links = Links::follow) const;
    void createSymbolicLink(const Path& link, const Path& destination, Links links = Links::refuseLast) const;
    /// Refuses a link, unless following.
    void setPermissions(const Path& path, unsigned permissions, Links links = Links::refuseLast) const;
    /// Of a link itself.
    void setModificationDate(const Path& path, Date date, Links links = Links::refuseLast) const;
    /// Makes a file's contents, or a folder's entries, durable.
    void sync(const Path& path) const;
    /// The same for everything on the item's volume: one call in place of thousands.
    void syncVolume(const Path& path) const;

    /// Refuses an existing target. Across volumes it copies, syncs, and only then removes the source; when that
    /// removal fails, the complete copy stays.
    void move(const Path& from, const Path& to, Links links = Links::refuseLast) const;
    /// One rename on one volume, replacing what a rename replaces.
    void renameOver(const Path& from, const Path& to, Links links = Links::refuseLast) const;
    /// Puts the replacement, on the target's volume, in the place of whatever is at the target, and then removes the
    /// old item, so that the target's path names the old item or the new one at every instant, however the process
    /// ends. Nothing at the target: a move. A regular file is replaced by one rename over it where the replacement
    /// lies beside it or the volume cannot exchange two names; a file manager showing the folder then sees the file's
    /// contents change rather than the file leave. Otherwise the two are exchanged. Where the volume cannot exchange
    /// two names and the target is no file, the old item goes aside beside it, under a record in the nearest folder
    /// that holds both the target and the replacement (where the replacement's staging folder lies, however deep the
    /// target is below it), by which `finishReplacements` of that folder undoes a step that a crash cut short.
    void replace(const Path& target, const Path& replacement, Links links = Links::refuseLast) const;
    /// Undoes every replacement recorded in the folder that a crash left without its new item, in the folder or
    /// below it, and removes what a finished one left. Each record on its own: those still running, those that
    /// cannot be read now and those of other users are left alone. Never throws.
    void finishReplacements(const Path& folder) const noexcept;
    /// Puts the replacement, a folder on the target's volume, in the place of the item at the target by way of a link:
    /// the folder takes a name beside the target, a version of it, and a link to that name takes the target's by one
    /// rename, which every volume makes in one step. So the target's path leads to the old item or the new one at
    /// every instant, also where the volume cannot exchange two names, but for the first time on such a volume when
    /// the old item is a folder: that one is replaced as `replace` replaces it. Then the old version goes, once the
    /// link is durable, with any that an earlier replacement left. The new version is locked until the link leads to
    /// it.
    void replaceByLink(const Path& target, const Path& replacement,
                       ExistingTarget existing = ExistingTarget::replace) const;
    /// Removes the versions beside the item that it does not lead to and that no one holds locked, which a replacement
    /// that a crash cut short, or whose removal failed, left. Returns what it removed, each also reported. Never
    /// throws.
    std::vector<Path> removeFormerVersions(const Path& item) const noexcept;
    /// The link beside the folder that `replaceByLink` made and that leads to it, by which it is known; else the
    /// folder itself. Never throws.
    [[nodiscard]] Path linkedPath(const Path& folder) const noexcept;
    /// The version that the item leads to, when it is a link that `replaceByLink` made. Never throws.
    [[nodiscard]] std::optional<Path> linkedVersion(const Path& item) const noexcept;
    /// A file or a whole tree, with permissions and dates, links as links. Refuses an existing target, and leaves
    /// none behind when it fails.
    void copy(const Path& from, const Path& to, Links links = Links::refuseLast) const;

    /// These three accept an item that is already gone. A link is removed as a link.
    void removeFile(const Path& path, Links links = Links::refuseLast) const;
    void removeEmptyFolder(const Path& path, Links links = Links::refuseLast) const;
    /// Refuses (EXDEV) a tree that holds a mount anywhere, another volume or an item bound there from the same volume
    /// (a folder, or a file over a file), before it removes anything of it. One mounted while the removal runs is
    /// never entered. `last`, a name directly in the folder, goes after all else in it, so that a removal cut short
    /// leaves it for as long as anything else is left.
    void removeTree(const Path& path, Links links = Links::refuseLast, std::string_view last = {}) const;
    /// `removeTree` for clean-up paths: false in place of an error.
    bool tryRemove(const Path& path, Links links = Links::refuseLast, std::string_view last = {}) const noexcept;

    /// Passes the path of a removed leftover to the report. Never throws.
    void reportLeftover(const Path& path) const noexcept;

private:
    friend class FileReader;

    [[nodiscard]] std::optional<Path> firstSymbolicLinkOnTheWay(const Path& path, LastComponent last,
                                                                int& linksLeft) const;

    SystemCalls& calls_;
    LeftoverReport leftoverRemoved_;
    /// The folders, with the prefixes, whose temporaries an atomic write has swept; shared by copies.
    std::shared_ptr<SweptFolders> sweptFolders_;
};

/// Asks of items and reads whole regular files as `FileSystem::status` and `FileSystem::read` do, keeping the folder
/// of the last one open: the items of one folder are then reached without walking its path again, which matters for
/// thousands of small files. The folder stays the one that was opened, as in any operation. One thread at a time.
class FileReader {
public:
    explicit FileReader(const FileSystem& files, Links links = Links::refuse);
    FileReader(FileReader&&) noexcept;
    ~FileReader();

    /// Of the item itself, unless following. Nothing only when it is known to be absent.
    [[nodiscard]] std::optional<FileStatus> status(const Path& path);
    /// A regular file, as `FileSystem::openForReading` opens it.
    [[nodiscard]] File open(const Path& path);
    [[nodiscard]] Bytes read(const Path& path, std::uint64_t limit);

private:
    struct OpenFolder;

    /// The item's name in its folder, which is then the open one.
    [[nodiscard]] std::string enter(const Path& path);

    SystemCalls& calls_;
    Links links_;
    std::unique_ptr<OpenFolder> folder_;
};

/// Whether the name has the form that the program gives what it makes for itself among the user's items: staging
/// folders, temporaries, records and backups, each a dot, anything, a hyphen and a UUID, with ".tmp" or ".owner" after
/// it or not. Sweeps, and the undoing of a replacement that a crash cut short, act on such names alone.
[[nodiscard]] bool isOwnItemName(std::string_view name);
/// The name under which an item that comes from outside, as a restored or an extracted one, is written, so that it is
/// never taken for one of the program's own: the name itself, or with "_" in front where it has that form, or is one
/// of that form with underscores in front. No two names become one, but for names of the longest kind, cut to fit.
[[nodiscard]] std::string nameFromOutside(std::string_view name);
/// A relative path from outside with each of its names as `nameFromOutside` gives it: where such an item is written.
[[nodiscard]] std::string pathFromOutside(std::string_view relativePath);

/// A new folder that only the user can enter, removed with its contents at the end of the scope. It holds the
/// advisory lock of its folder all that time, so that `sweep`, in this process or another, leaves it alone.
class StagingFolder {
public:
    /// Named by the prefix (cut to fit a file name), a hyphen and a UUID. Sweeps the leftovers of its prefix from the
    /// parent first, so that an operation that a crash cut short is cleaned up by the next one of its kind there.
    StagingFolder(const FileSystem& files, const Path& parent, std::string_view prefix);
    StagingFolder(StagingFolder&& other) noexcept;
    ~StagingFolder();

    [[nodiscard]] const Path& path() const { return path_; }
    /// Leaves the folder where it is, and unlocked.
    Path release();

    /// Removes what an operation that ended without cleaning up left in the folder: every folder and file named by
    /// the prefix, a hyphen, anything and a UUID, with ".tmp" after it or not, that no one holds locked. On a volume
    /// that keeps no locks, a folder goes once the process that made it, on this machine, is gone, as the record in
    /// the folder tells, or when it holds nothing but an unfinished record; a file stays. Replacements that a crash cut
    /// short in the folder are undone first
    /// (`FileSystem::finishReplacements`). A folder with a mount anywhere in it stays whole. Returns what it removed,
    /// each also reported. Never throws.
    static std::vector<Path> sweep(const FileSystem& files, const Path& parent, std::string_view prefix) noexcept;

    /// Runs the work, and tells a file error inside this folder as one at `shown`, the item the user chose, whose
    /// name they know where this folder's means nothing to them: below `inner` (a path in this folder) an error keeps
    /// its place under `shown`, anywhere else in the folder it names `shown` itself.
    template <std::invocable Work>
    decltype(auto) speakingAs(const Path& shown, Work&& work, const Path& inner = {}) const {
        try {
            return std::forward<Work>(work)();
        } catch (const FileError& error) {
            throw relocated(error, shown, inner);
        }
    }
    [[nodiscard]] FileError relocated(const FileError& error, const Path& shown, const Path& inner = {}) const;

private:
    /// On a volume that keeps no locks: records in the folder who made it, so that a sweep can tell when its maker is
    /// gone. False when a sweep took the folder meanwhile.
    bool claim();

    const FileSystem& files_;
    Path path_;
    std::optional<File> lock_;
};

} // namespace parvex
