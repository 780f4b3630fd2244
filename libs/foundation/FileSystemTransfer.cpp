#include "libs/foundation/FileInternals.h"
#include "libs/foundation/FileSystem.h"
#include "libs/foundation/Text.h"
#include "libs/foundation/Uuid.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

namespace parvex {

using namespace disk;

namespace {

constexpr std::uint64_t smallestCopyBuffer = 4096;
constexpr std::uint64_t largestCopyBuffer = 1024 * 1024;

constexpr std::string_view replacementRecordPrefix = ".parvex-replacing";
constexpr std::string_view replacementBackupPrefix = ".parvex-former";
constexpr std::uint64_t largestReplacementRecord = 2 * (NAME_MAX + 1);

/// Without set-user-ID and set-group-ID: the copy has another owner.
constexpr unsigned copiedPermissions = ACCESSPERMS | S_ISVTX;

bool isSameFolder(const Folder& one, const Folder& other) {
    const FileStatus first = one.status();
    const FileStatus second = other.status();
    return first.device == second.device && first.inode == second.inode;
}

/// The same by path. A rename never follows the links that it names, only those above them.
int renameItem(SystemCalls& calls, const Path& from, const Path& to, unsigned flags, Links links) {
    try {
        const Location source = locate(calls, from, links);
        const Location target = locate(calls, to, links);
        return renameBetween(calls, source.folder, source.name, target.folder, target.name, flags);
    } catch (const FileError& error) {
        if (error.kind == Case::open && error.code != 0) {
            return error.code;
        }
        throw;
    }
}

void copyContents(File& source, File& target, std::uint64_t expectedSize) {
    Bytes buffer(std::clamp(expectedSize, smallestCopyBuffer, largestCopyBuffer));
    while (const std::size_t count = source.read(buffer)) {
        target.write(ByteView(buffer).first(count));
    }
    target.close();
}

void copyAttributes(const FileSystem& files, const FileStatus& original, const Path& to, Links links) {
    try {
        files.setModificationDate(to, original.modified, links);
        if (original.type != Type::symbolicLink) {
            files.setPermissions(to, original.permissions & copiedPermissions, links);
        }
    } catch (const FileError& error) {
        // Memory cards and network shares often keep no attributes.
        if (error.code != EPERM && error.code != EOPNOTSUPP && error.code != ENOSYS) {
            throw;
        }
    }
}

/// The copy stays private and writable until it is complete. `isCreated` turns true once the name is ours.
void copyItem(const FileSystem& files, const Path& from, const Path& to, Links links, bool& isCreated) {
    const auto original = files.status(from, links);
    if (!original) {
        throw FileError(Case::open, from, ENOENT);
    }
    if (original->type == Type::folder) {
        files.createFolder(to, S_IRWXU, links);
        isCreated = true;
        for (const std::string& name : files.list(from, links)) {
            copyItem(files, from / name, to / name, links, isCreated);
        }
    } else if (original->type == Type::symbolicLink) {
        files.createSymbolicLink(to, files.linkDestination(from, links), links);
        isCreated = true;
    } else {
        requireRegular(original->type, from);
        File source = files.openForReading(from, links);
        File target = files.create(to, 0600, links);
        isCreated = true;
        copyContents(source, target, original->size);
    }
    copyAttributes(files, *original, to, links);
}

void moveAcrossVolumes(const FileSystem& files, const Path& from, const Path& to, Links links) {
    files.copy(from, to, links);
    ScopeExit discard([&] { files.tryRemove(to); });
    if (const Path copy = files.resolved(parentFolder(to)) / lastComponent(to); files.typeOf(copy) == Type::regular) {
        files.sync(copy);
        files.sync(copy.parent_path());
    } else {
        files.syncVolume(copy.parent_path());
    }
    // From here on the copy may be the only whole one.
    discard.dismiss();
    files.removeTree(from, links);
}

/// The nearest folder that holds both the target and the replacement: where the replacement's staging folder lies,
/// and so where the sweep of that staging looks for records, also when the target is deep inside it, as in a merge.
Path recordFolder(const Path& targetFolder, const Path& replacementFolder) {
    Path common;
    auto other = replacementFolder.begin();
    for (auto component = targetFolder.begin(); component != targetFolder.end(); ++component, ++other) {
        if (other == replacementFolder.end() || *other != *component) {
            break;
        }
        common /= *component;
    }
    return common.empty() || common == common.root_path() ? targetFolder : common;
}

/// The last line of a replacement record: the file's own inode. A copy of the record, which a restore of a backup or
/// an archive may put anywhere, is another file, and so not taken for the record of a step made there, unless its
/// volume gave it the number of a freed inode that was the record's, as ext4 soon does. The device number is left out,
/// as a network or FUSE volume may get another one when it is mounted again.
std::string recordIdentity(const FileStatus& record) {
    return std::to_string(record.inode);
}

/// For volumes that cannot exchange: the old item goes aside in its own folder, under a record that is locked for as
/// long as the step runs, so that a crash between the two renames is undone by `finishReplacements`. The record lies
/// in the folder that `recordFolder` gives; it names the target by its path below that folder, and the backup by its
/// name beside the target. It names only items below its own folder, which is all that a record is trusted with:
/// whoever can write one there can as well put any item there.
void replaceInTwoSteps(const FileSystem& files, SystemCalls& calls, const Location& target, const Location& replacement,
                       const Path& targetPath) {
    const std::string backup = uniqueName(replacementBackupPrefix, "");
    const Path folder = target.folder.path();
    const Path recordsIn = recordFolder(folder, replacement.folder.path());
    const std::string named = (folder.lexically_relative(recordsIn) / target.name).lexically_normal().generic_string();
    // Locked from the start, so that no sweep takes it for what a crash left, and durable before anything moves. Its
    // last line names the record itself, so that only the record that this replacement made is ever followed. A crash
    // before its one write leaves it empty, and a sweep removes it.
    const Folder records = Folder::open(calls, recordsIn, Links::refuse);
    LockedFile record = createLocked(calls, records, replacementRecordPrefix, "", S_IRUSR | S_IWUSR);
    const Path recordPath = record.file.path();
    ScopeExit forget([&] { files.tryRemove(recordPath); });
    record.file.write(asBytes(fmt::format("{}\n{}\n{}\n", named, backup, recordIdentity(record.file.status()))));
    record.file.sync();
    record.file.close();
    syncFolder(records);
    if (const int code = renameToFreeName(calls, target.folder, target.name, target.folder, backup); code != 0) {
        throw FileError(Case::rename, targetPath, code);
    }
    if (const int code = renameBetween(calls, replacement.folder, replacement.name, target.folder, target.name, 0);
        code != 0) {
        if (renameToFreeName(calls, target.folder, backup, target.folder, target.name) != 0) {
            // The record is now the way back, for the next sweep.
            forget.dismiss();
        }
        throw FileError(Case::rename, targetPath, code);
    }
    syncQuietly(target.folder);
    // The record goes last, so that a crash on the way still finds the backup through it.
    forget.dismiss();
    files.tryRemove(folder / backup);
    files.tryRemove(recordPath);
}

/// Whether `uniqueName` made the name from the prefix, with or without the ending of an atomic write's temporary:
/// an item of the user's that merely starts like it is never taken for a record or a backup.
bool isUniqueName(std::string_view name, std::string_view prefix, bool mayBeTemporary) {
    if (mayBeTemporary && name.ends_with(".tmp")) {
        name.remove_suffix(4);
    }
    return name.size() > prefix.size() && name.starts_with(prefix) && name[prefix.size()] == '-' &&
           Uuid::parse(name.substr(prefix.size() + 1)).has_value();
}

bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

/// A path that only descends, one plain name after another.
bool isDescendingPath(std::string_view path) {
    return !path.empty() && std::ranges::all_of(text::split(path, '/', text::EmptyPieces::keep), isPlainName);
}

/// Undoes a step that a record left by `replaceInTwoSteps` tells of, unless its new item is in place. The folders
/// between the record and the target are taken only as folders, never through a link. Only a record that names
/// itself is followed; any other stays as it is, but for an atomic write's temporary, which never became a record.
void finishReplacement(const FileSystem& files, const Path& record, bool isTemporary) {
    auto lock = files.tryLockFile(record);
    // In a folder that others may write, such as a shared one, a record of another user's could name any of ours.
    if (!lock || lock->status().owner != ::geteuid()) {
        return;
    }
    const std::string text(asText(lock->readUpTo(largestReplacementRecord)));
    if (text.empty()) {
        // Made, but a crash came before its one write, and so before any step that it would tell of.
        files.removeFile(record);
        return;
    }
    const auto lines = text::split(text, '\n', text::EmptyPieces::keep);
    if (lines.size() < 3 || lines[2] != recordIdentity(lock->status())) {
        if (isTemporary) {
            files.removeFile(record);
        }
        return;
    }
    if (isDescendingPath(lines[0]) && isUniqueName(lines[1], replacementBackupPrefix, false)) {
        const Path target = record.parent_path() / lines[0];
        const Path folder = target.parent_path();
        for (Path above = folder; above != record.parent_path(); above = above.parent_path()) {
            if (files.typeOf(above) != Type::folder) {
                // Gone, or no longer the folder it was: nothing of this step is left there to finish.
                files.removeFile(record);
                return;
            }
        }
        if (!files.exists(target) && files.exists(folder / lines[1])) {
            files.move(folder / lines[1], target);
        } else {
            files.removeTree(folder / lines[1]);
        }
    }
    files.removeFile(record);
}

} // namespace

bool disk::isReplacementsOwn(std::string_view name) {
    return isUniqueName(name, replacementRecordPrefix, true) || isUniqueName(name, replacementBackupPrefix, false);
}

void FileSystem::move(const Path& from, const Path& to, Links links) const {
    int code = renameItem(calls_, from, to, RENAME_NOREPLACE, links);
    if (code == EINVAL) {
        // Some network and FUSE volumes do not know the flag.
        code = status(to, links) ? EEXIST : renameItem(calls_, from, to, 0, links);
    }
    if (code == EXDEV) {
        moveAcrossVolumes(*this, from, to, links);
    } else if (code != 0) {
        throw FileError(Case::rename, code == EEXIST ? to : from, code);
    }
}

void FileSystem::renameOver(const Path& from, const Path& to, Links links) const {
    if (const int code = renameItem(calls_, from, to, 0, links); code != 0) {
        throw FileError(Case::rename, to, code);
    }
}

void FileSystem::replace(const Path& target, const Path& replacement, Links links) const {
    const Location to = locate(calls_, target, links);
    const Location from = locate(calls_, replacement, links);
    const auto existing = to.folder.statusOf(to.name);
    if (!existing) {
        move(replacement, target, links);
        return;
    }
    const auto incoming = from.folder.statusOf(from.name);
    const bool isFileOverFile = existing->type == Type::regular && incoming && incoming->type != Type::folder;
    const auto renameOverFile = [&] {
        if (const int code = renameBetween(calls_, from.folder, from.name, to.folder, to.name, 0); code != 0) {
            throw FileError(Case::rename, target, code);
        }
        syncQuietly(to.folder);
    };
    if (isFileOverFile && isSameFolder(from.folder, to.folder)) {
        // One rename over a file is atomic on any volume. Within its folder a file manager sees the name change
        // contents, where an exchange with an item elsewhere would show it the file leaving for a name it hides.
        renameOverFile();
        return;
    }
    const int code = renameBetween(calls_, from.folder, from.name, to.folder, to.name, RENAME_EXCHANGE);
    if (code == EINVAL || code == ENOSYS || code == EOPNOTSUPP) {
        if (isFileOverFile) {
            // The old file need not be kept aside where a rename replaces it in one step.
            renameOverFile();
            return;
        }
        replaceInTwoSteps(*this, calls_, to, from, target);
        return;
    }
    if (code != 0) {
        throw FileError(Case::rename, target, code);
    }
    syncQuietly(to.folder);
    // The new item is in place whatever becomes of the old one, which a sweep of its folder removes otherwise.
    tryRemove(replacement, links);
}

void FileSystem::finishReplacements(const Path& folder) const noexcept {
    try {
        for (const std::string& name : list(folder)) {
            try {
                if (isUniqueName(name, replacementRecordPrefix, true) && typeOf(folder / name) == Type::regular) {
                    finishReplacement(*this, folder / name, !isUniqueName(name, replacementRecordPrefix, false));
                }
            } catch (const std::exception&) {
                // A record that cannot be read or finished now stays for the next sweep, and keeps no other waiting.
            }
        }
    } catch (const std::exception&) {
        // A folder that cannot be listed now is finished by the next sweep.
    }
}

void FileSystem::replaceByLink(const Path& target, const Path& replacement, ExistingTarget existingTarget) const {
    const Location to = locate(calls_, target, Links::refuseLast);
    const Location from = locate(calls_, replacement, Links::refuseLast);
    const std::string version = uniqueName("." + to.name, "");
    if (!isVersionName(version, to.name)) {
        throw FileError(Case::rename, target, ENAMETOOLONG);
    }
    // No sweep takes it for a version that a crash left, as long as no link leads to it. A volume that keeps no locks
    // has no sweep of versions either.
    File held = from.folder.openItem(from.name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    try {
        static_cast<void>(held.tryLock());
    } catch (const FileError& error) {
        if (!meansNoLocks(error.code)) {
            throw;
        }
    }
    const bool replaces = existingTarget == ExistingTarget::replace;
    const std::optional<std::string> former = replaces ? versionLinkDestination(to.folder, to.name) : std::nullopt;
    if (const int code = renameToFreeName(calls_, from.folder, from.name, to.folder, version); code != 0) {
        throw FileError(Case::rename, replacement, code);
    }
    const Path placed = to.folder.path() / version;
    ScopeExit discard([&] { tryRemove(placed); });
    syncFolder(to.folder);
    // The link is made where the replacement was, in its staging, whose sweep removes it when a crash leaves it there.
    const std::string link = uniqueName(".parvex-link", "");
    createSymbolicLink(from.folder.path() / link, version);
    syncFolder(from.folder);
    const auto existing = replaces ? to.folder.statusOf(to.name) : std::nullopt;
    if (existing && existing->type == Type::folder) {
        // A folder, as an earlier version installed it, takes the link once as `replace` gives it.
        replace(target, from.folder.path() / link);
    } else if (const int code = existing ? renameBetween(calls_, from.folder, link, to.folder, to.name, 0)
                                         : renameToFreeName(calls_, from.folder, link, to.folder, to.name);
               code != 0) {
        tryRemove(from.folder.path() / link);
        throw FileError(Case::rename, target, code);
    }
    discard.dismiss();
    try {
        syncFolder(to.folder);
        if (former) {
            removeTree(to.folder.path() / *former);
        }
    } catch (const FileError&) {
        // The new version is in place; the old one, or a link that may not be durable yet, is left to the next sweep.
        return;
    }
    // Those that a replacement which a crash cut short left go with the next one.
    static_cast<void>(removeFormerVersions(target));
}

std::vector<Path> FileSystem::removeFormerVersions(const Path& item) const noexcept {
    std::vector<Path> removed;
    try {
        const Location place = locate(calls_, item, Links::refuseLast);
        if (!place.folder.statusOf(place.name)) {
            // A replacement in two steps may have its old item aside, and its record leads back to it.
            return removed;
        }
        const std::optional<std::string> current = versionLinkDestination(place.folder, place.name);
        for (const std::string& name : place.folder.names()) {
            try {
                const Path version = place.folder.path() / name;
                if (!isVersionName(name, place.name) || name == current ||
                    place.folder.statusOf(name).value_or(FileStatus{}).type != Type::folder) {
                    continue;
                }
                // Whoever puts a version in place holds it until the link leads to it, so once it is ours the link
                // tells whether it is current.
                if (const auto lock = tryLockFolder(version);
                    lock && versionLinkDestination(place.folder, place.name) != name) {
                    removeTree(version);
                    reportLeftover(version);
                    removed.push_back(version);
                }
            } catch (const std::exception&) {
                // Held, on a volume that keeps no locks, or not removable now: the next sweep sees it again.
            }
        }
    } catch (const std::exception&) {
        // A folder that cannot be read now is swept the next time.
    }
    return removed;
}

Path FileSystem::linkedPath(const Path& folder) const noexcept {
    constexpr std::size_t uuidEnding = 37;
    try {
        const std::string name = lastComponent(folder);
        if (name.size() > uuidEnding + 1) {
            const std::string linkName = name.substr(1, name.size() - uuidEnding - 1);
            const Location link = locate(calls_, folder.parent_path() / linkName, Links::refuseLast);
            if (isVersionName(name, linkName) && versionLinkDestination(link.folder, link.name) == name) {
                return link.folder.path() / link.name;
            }
        }
    } catch (const std::exception&) {
        // Not known by a link, as far as can be told.
    }
    return folder;
}

std::optional<Path> FileSystem::linkedVersion(const Path& item) const noexcept {
    try {
        const Location link = locate(calls_, item, Links::refuseLast);
        if (const auto version = versionLinkDestination(link.folder, link.name)) {
            return link.folder.path() / *version;
        }
    } catch (const std::exception&) {
        // Not such a link, as far as can be told.
    }
    return std::nullopt;
}

void FileSystem::copy(const Path& from, const Path& to, Links links) const {
    if (typeOf(from, links) == Type::folder && isInside(resolved(to), resolved(from))) {
        throw FileError(Case::other, to, EINVAL);
    }
    bool isCreated = false;
    ScopeExit discard([&] {
        if (isCreated) {
            tryRemove(to);
        }
    });
    copyItem(*this, from, to, links, isCreated);
    discard.dismiss();
}

} // namespace parvex
