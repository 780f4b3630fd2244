#include "libs/foundation/FileInternals.h"
#include "libs/foundation/FileSystem.h"
#include "libs/foundation/Text.h"
#include "libs/foundation/Uuid.h"

#include <algorithm>
#include <ranges>

#include <fmt/format.h>
#include <unistd.h>

namespace parvex {

namespace {

/// A sweeper that locked the new folder before us is about to remove it.
constexpr int lockAttempts = 16;
constexpr std::size_t uuidLength = 36;
/// Beside a staging folder on a volume that keeps no locks: who made it.
constexpr std::string_view ownerEnding = ".owner";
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

/// The first line of a small file of the system's, such as one in /proc.
std::optional<std::string> firstLine(const FileSystem& files, const Path& path) {
    const auto bytes = files.tryRead(path, largestOwnerRecord, Links::follow);
    if (!bytes) {
        return std::nullopt;
    }
    const std::string_view text = asText(*bytes);
    return std::string(text.substr(0, text.find('\n')));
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

/// This machine, its boot, this process and when it started: a process identifier comes back in use, a boot's never.
std::string ownerRecord(const FileSystem& files) {
    const std::string process = std::to_string(::getpid());
    return fmt::format("{}\n{}\n{}\n{}\n", firstLine(files, "/etc/machine-id").value_or(""),
                       firstLine(files, "/proc/sys/kernel/random/boot_id").value_or(""), process,
                       startOf(files, process).value_or(""));
}

enum class Owner { running, gone, unknown };

/// The record beside a staging folder, when it is the user's own. In a folder that others may write, such as a shared
/// one, a stranger's record could tell of any folder of the user's.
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

/// What the record beside a staging folder tells of its maker. One of another machine's, on a volume that several
/// share, tells nothing: its process cannot be seen from here; nor does one that is not the user's.
Owner ownerOf(const FileSystem& files, const Path& record) {
    const auto bytes = ownRecord(files, record);
    const auto lines =
        bytes ? text::split(asText(*bytes), '\n', text::EmptyPieces::keep) : std::vector<std::string_view>();
    if (lines.size() < 4 || std::ranges::any_of(lines | std::views::take(4), &std::string_view::empty) ||
        !std::ranges::all_of(lines[2], [](char digit) { return digit >= '0' && digit <= '9'; }) ||
        lines[0] != firstLine(files, "/etc/machine-id")) {
        return Owner::unknown;
    }
    if (lines[1] != firstLine(files, "/proc/sys/kernel/random/boot_id")) {
        return Owner::gone;
    }
    return startOf(files, lines[2]) == lines[3] ? Owner::running : Owner::gone;
}

Path ownerRecordOf(const Path& folder) {
    return folder.string() + std::string(ownerEnding);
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
    : files_(other.files_),
      path_(std::exchange(other.path_, {})),
      lock_(std::exchange(other.lock_, std::nullopt)),
      ownerRecord_(std::exchange(other.ownerRecord_, {})) {}

StagingFolder::~StagingFolder() {
    if (!path_.empty() && files_.tryRemove(path_) && !ownerRecord_.empty()) {
        files_.tryRemove(ownerRecord_);
    }
}

bool StagingFolder::claim() {
    const Path record = ownerRecordOf(path_);
    // Whole or not at all, so that a record that a crash cut short never leaves its folder to no one for good.
    files_.writeAtomically(record, asBytes(ownerRecord(files_)));
    // A sweep may have taken the folder while it was still empty and without its record.
    if (files_.typeOf(path_) != FileStatus::Type::folder) {
        files_.tryRemove(record);
        return false;
    }
    ownerRecord_ = record;
    return true;
}

Path StagingFolder::release() {
    // Its record stays, so that a sweep removes the folder once this process is gone.
    ownerRecord_.clear();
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
                // The record of one that went, when the process that removed it ended before its record did.
                const std::string_view folder = std::string_view(name).substr(0, name.size() - ownerEnding.size());
                if (name.ends_with(ownerEnding) && isNamedBy(folder, prefix) && !files.exists(parent / folder) &&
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
                if (isHeld || (files.typeOf(item) == FileStatus::Type::folder &&
                               // A volume mounted there, as a disk image's, holds the user's own files.
                               files.holdsMountPoint(item))) {
                    continue;
                }
                const Path record = ownerRecordOf(item);
                if (hasNoLocks && ownerOf(files, record) != Owner::gone) {
                    // Without a record it may be one just made, or one whose maker died before it wrote the
                    // record, and then before it put anything there.
                    if (!files.exists(record) && files.typeOf(item) == FileStatus::Type::folder &&
                        files.list(item).empty()) {
                        files.removeEmptyFolder(item);
                        files.reportLeftover(item);
                        removed.push_back(item);
                    }
                    continue;
                }
                if (files.tryRemove(item)) {
                    files.tryRemove(record);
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
