#include "libs/foundation/FileInternals.h"
#include "libs/foundation/FileSystem.h"
#include "libs/foundation/Text.h"
#include "libs/foundation/Uuid.h"

#include <algorithm>
#include <climits>
#include <ranges>

#include <fmt/format.h>
#include <unistd.h>

namespace parvex {

namespace {

/// A sweeper that locked the new folder before us is about to remove it.
constexpr int lockAttempts = 16;
constexpr std::size_t uuidLength = 36;
/// Inside a staging folder on a volume that keeps no locks: who made it. Only the user can enter the folder, so no one
/// else can put a file there first, as they could beside it in a shared folder.
constexpr std::string_view ownerRecordName = ".owner";
/// Beside the folder, where the record of one made by an earlier version lies.
constexpr std::string_view formerOwnerEnding = ".owner";
constexpr std::uint64_t largestOwnerRecord = 512;

/// Whether the name is one that `uniqueName` makes from the prefix, and not one of a replacement's.
bool isNamedBy(std::string_view name, std::string_view prefix) {
    if (disk::isReplacementsOwn(name)) {
        return false;
    }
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

/// The first line of a small file of the system's, such as one in /proc; nothing when it is absent or empty.
std::optional<std::string> firstLine(const FileSystem& files, const Path& path) {
    const auto bytes = files.tryRead(path, largestOwnerRecord, Links::follow);
    const std::string_view text = bytes ? asText(*bytes) : std::string_view();
    const std::string_view line = text.substr(0, text.find('\n'));
    return line.empty() ? std::nullopt : std::optional(std::string(line));
}

/// When the process started, in clock ticks after the boot; nothing when it is not running.
std::optional<std::string> startOf(const FileSystem& files, std::string_view process) {
    const auto line = firstLine(files, Path("/proc") / process / "stat");
    const std::size_t nameEnd = line ? line->rfind(')') : std::string::npos;
    if (nameEnd == std::string::npos) {
        return std::nullopt;
    }
    // After the name, which may hold blanks and parentheses, come the state, the third field, and so on to the start,
    // the twenty-second.
    constexpr std::size_t startAfterName = 22 - 3;
    const auto fields = text::split(std::string_view(*line).substr(nameEnd + 1), ' ', text::EmptyPieces::drop);
    return fields.size() > startAfterName ? std::optional(std::string(fields[startAfterName])) : std::nullopt;
}

/// What tells this machine's processes apart from all others: the machine's id where it has one (a container or a
/// minimal system may not), the boot's, which is new at every boot of every machine, and the processes' namespace,
/// which tells this container from another on the same kernel.
struct Machine {
    std::string id;
    std::string boot;
    std::string processes;

    explicit Machine(const FileSystem& files)
        : id(firstLine(files, "/etc/machine-id").value_or(firstLine(files, "/var/lib/dbus/machine-id").value_or(""))),
          boot(firstLine(files, "/proc/sys/kernel/random/boot_id").value_or("")) {
        try {
            processes = files.linkDestination("/proc/self/ns/pid").native();
        } catch (const FileError&) {
            // Without it, records are read as those of an earlier version.
        }
    }
};

/// This machine, its boot, this process, when it started, and its namespace: a process identifier comes back in use,
/// a boot's never.
std::string ownerRecord(const FileSystem& files) {
    const Machine machine(files);
    const std::string process = std::to_string(::getpid());
    return fmt::format("{}\n{}\n{}\n{}\n{}\n", machine.id, machine.boot, process, startOf(files, process).value_or(""),
                       machine.processes);
}

enum class Owner { running, gone, unknown };

/// The record of a staging folder, when it is the user's own. In a folder that others may write, such as a shared
/// one, a stranger's record beside a folder could tell of any folder of the user's.
std::optional<Bytes> ownRecord(const FileSystem& files, const Path& record) {
    try {
        File file = files.openForReading(record, Links::refuseLast);
        if (file.status().owner == ::geteuid()) {
            return file.readUpTo(largestOwnerRecord);
        }
    } catch (const FileError&) {
    }
    return std::nullopt;
}

/// What the record of a staging folder tells of its maker. One of another machine's, on a volume that several share,
/// tells nothing: its process cannot be seen from here; nor does one of another container on this machine's kernel,
/// nor one that is not the user's. A record of an earlier version, which names no namespace, is of this machine only
/// when it names its id.
Owner ownerOf(const FileSystem& files, const Path& record) {
    const auto bytes = ownRecord(files, record);
    const auto lines =
        bytes ? text::split(asText(*bytes), '\n', text::EmptyPieces::keep) : std::vector<std::string_view>();
    if (lines.size() < 4 ||
        std::ranges::any_of(lines | std::views::drop(1) | std::views::take(3), &std::string_view::empty) ||
        !std::ranges::all_of(lines[2], [](char digit) { return digit >= '0' && digit <= '9'; })) {
        return Owner::unknown;
    }
    const Machine here(files);
    const bool namesNamespace = lines.size() > 4 && !lines[4].empty();
    const bool isThisMachine = lines[0] == here.id && (namesNamespace || !lines[0].empty());
    if (!isThisMachine) {
        return Owner::unknown;
    }
    if (lines[1] != here.boot) {
        // The machine has started again, when it is known by its id; without one, another may share this volume.
        return lines[0].empty() ? Owner::unknown : Owner::gone;
    }
    if (namesNamespace && lines[4] != here.processes) {
        return Owner::unknown;
    }
    return startOf(files, lines[2]) == lines[3] ? Owner::running : Owner::gone;
}

Path formerOwnerRecordOf(const Path& folder) {
    return folder.string() + std::string(formerOwnerEnding);
}

enum class Leftover { kept, abandoned, unclaimed };

/// On a volume that keeps no locks: whether the folder's maker is gone, or it never got a record and holds nothing.
Leftover leftoverOf(const FileSystem& files, const Path& folder) {
    if (files.typeOf(folder) != FileStatus::Type::folder) {
        // A file, which could be a write under way: it stays.
        return Leftover::kept;
    }
    const std::vector<std::string> names = files.list(folder, Links::refuseLast);
    if (std::ranges::find(names, ownerRecordName) != names.end()) {
        return ownerOf(files, folder / ownerRecordName) == Owner::gone ? Leftover::abandoned : Leftover::kept;
    }
    if (const Path former = formerOwnerRecordOf(folder); ownRecord(files, former)) {
        return ownerOf(files, former) == Owner::gone ? Leftover::abandoned : Leftover::kept;
    }
    // Without a record it may be one just made, or one whose maker died before its record was written, and then before
    // it put anything there.
    return std::ranges::all_of(names, [](const std::string& name) { return isNamedBy(name, ownerRecordName); })
               ? Leftover::unclaimed
               : Leftover::kept;
}

/// Removes a folder that holds nothing but what an unfinished record left. Its maker may be writing the record right
/// now: a record that took its name meanwhile keeps the folder, and one whose temporary went makes its maker start
/// again elsewhere.
void removeUnclaimed(const FileSystem& files, const Path& folder) {
    for (const std::string& name : files.list(folder, Links::refuseLast)) {
        if (isNamedBy(name, ownerRecordName)) {
            files.removeFile(folder / name);
        }
    }
    files.removeEmptyFolder(folder);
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

bool isOwnItemName(std::string_view name) {
    for (const std::string_view ending : {".tmp", ".owner"}) {
        if (name.ends_with(ending)) {
            name.remove_suffix(ending.size());
            break;
        }
    }
    return name.starts_with('.') && name.size() > uuidLength + 1 && name[name.size() - uuidLength - 1] == '-' &&
           Uuid::parse(name.substr(name.size() - uuidLength)).has_value();
}

std::string nameFromOutside(std::string_view name) {
    if (!isOwnItemName(name.substr(std::min(name.find_first_not_of('_'), name.size())))) {
        return std::string(name);
    }
    // A name of the longest kind loses its last byte, and with it the form.
    return std::string(text::prefixBytes("_" + std::string(name), NAME_MAX));
}

std::string pathFromOutside(std::string_view relativePath) {
    std::string path;
    for (const std::string_view name : text::split(relativePath, '/', text::EmptyPieces::keep)) {
        path.append(path.empty() ? "" : "/").append(nameFromOutside(name));
    }
    return path;
}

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
            isUnlocked = disk::meansNoLocks(error.code);
            // Absent once a sweep that came between the two steps has removed it.
            if (!isUnlocked && !disk::meansAbsent(error.code)) {
                throw;
            }
        }
        if (lock_) {
            // A sweep that came between the two steps may have removed the folder that the lock now holds.
            const FileStatus held = lock_->status();
            const auto found = files_.status(path_);
            if (!found || found->device != held.device || found->inode != held.inode) {
                lock_.reset();
            }
        }
        if (lock_ || (isUnlocked && claim())) {
            discard.dismiss();
            break;
        }
        // A sweep that locked it first removes it, and one that found it without its record has removed it.
        discard.dismiss();
        path_.clear();
        if (attempts == lockAttempts) {
            throw FileError(FileError::Case::other, parent, EWOULDBLOCK);
        }
    }
}

StagingFolder::StagingFolder(StagingFolder&& other) noexcept
    : files_(other.files_), path_(std::exchange(other.path_, {})), lock_(std::exchange(other.lock_, std::nullopt)) {}

StagingFolder::~StagingFolder() {
    if (!path_.empty()) {
        files_.tryRemove(path_, Links::refuseLast, ownerRecordName);
    }
}

bool StagingFolder::claim() {
    try {
        // Whole or not at all, so that a record that a crash cut short never leaves its folder to no one for good.
        files_.writeAtomically(path_ / ownerRecordName, asBytes(ownerRecord(files_)),
                               {.temporaryPrefix = std::string(ownerRecordName), .links = Links::refuseLast});
        return true;
    } catch (const FileError& error) {
        // A sweep took the folder, or the record's temporary, while the folder was still empty and without its record.
        if (disk::meansAbsent(error.code) || files_.typeOf(path_) != FileStatus::Type::folder) {
            return false;
        }
        throw;
    }
}

Path StagingFolder::release() {
    // Its record stays in it, so that a sweep removes the folder once this process is gone.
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
                // The record of an earlier version's folder that went, when the process that removed it ended before
                // its record did.
                const std::string_view folder =
                    std::string_view(name).substr(0, name.size() - formerOwnerEnding.size());
                if (name.ends_with(formerOwnerEnding) && isNamedBy(folder, prefix) && !files.exists(parent / folder) &&
                    ownerOf(files, parent / name) == Owner::gone) {
                    files.tryRemove(parent / name);
                }
                continue;
            }
            const Path item = parent / name;
            try {
                std::optional<File> lock;
                bool isHeld = false;
                bool hasNoLocks = false;
                try {
                    isHeld = !tryLockItem(files, item, lock);
                } catch (const FileError& error) {
                    if (!disk::meansNoLocks(error.code)) {
                        throw;
                    }
                    hasNoLocks = true;
                }
                const Leftover leftover = hasNoLocks ? leftoverOf(files, item) : Leftover::abandoned;
                if (isHeld || leftover == Leftover::kept) {
                    continue;
                }
                if (leftover == Leftover::unclaimed) {
                    removeUnclaimed(files, item);
                } else if (files.tryRemove(item, Links::refuseLast, ownerRecordName)) {
                    // A volume mounted anywhere in it, as a disk image's, holds the user's own files, and keeps the
                    // whole folder from being removed. The record went last, so that a removal cut short still tells
                    // of the maker.
                    if (const Path former = formerOwnerRecordOf(item); hasNoLocks && ownRecord(files, former)) {
                        files.removeFile(former);
                    }
                } else {
                    continue;
                }
                files.reportLeftover(item);
                removed.push_back(item);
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
