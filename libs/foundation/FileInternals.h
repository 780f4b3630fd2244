#pragma once

#include "libs/foundation/FileSystem.h"
#include "libs/foundation/SystemCalls.h"

#include <cerrno>
#include <mutex>
#include <set>
#include <tuple>

namespace parvex {

struct SweptFolders {
    std::mutex mutex;
    /// Device, inode and prefix.
    std::set<std::tuple<std::uint64_t, std::uint64_t, std::string>> folders;
};

} // namespace parvex

/// What the source files of `File` and `FileSystem` share. No one else includes this.
namespace parvex::disk {

using Case = FileError::Case;
using Type = FileStatus::Type;

/// The call's result, or its `errno` negated. Repeats the call after EINTR.
template <class Call>
auto attempt(Call call) -> decltype(call()) {
    while (true) {
        if (const auto result = call(); result >= 0) {
            return result;
        }
        if (errno != EINTR) {
            return -errno;
        }
    }
}

/// The call's result; a failure is thrown.
template <class Call>
auto require(Case failure, const Path& path, Call call) {
    const auto result = attempt(call);
    if (result < 0) {
        throw FileError(failure, path, static_cast<int>(-result));
    }
    return result;
}

[[nodiscard]] inline bool meansAbsent(int code) {
    return code == ENOENT || code == ENOTDIR;
}

/// The volume keeps no advisory locks: what is made there goes unlocked, and a sweep leaves it alone.
[[nodiscard]] inline bool meansNoLocks(int code) {
    return code == ENOLCK || code == ENOSYS || code == EOPNOTSUPP || code == EINVAL;
}

/// The path as the kernel is to see it. It refuses a NUL, which would cut the path short and so name another item,
/// and drops trailing separators, which would make the kernel follow a link that it was told not to.
[[nodiscard]] std::string systemPath(const Path& path);
/// The same, as a walk that refuses links reads it: standardized, so that ".." never climbs back out of a link.
[[nodiscard]] std::string systemPath(const Path& path, Links links);

/// An item as a system path names it: views into that text, with no folder for a name alone, and "." as the name
/// of the root, which is its own folder.
struct ItemText {
    std::string_view folder;
    std::string_view name;
};
[[nodiscard]] ItemText splitItem(std::string_view systemPath);

[[nodiscard]] FileStatus makeStatus(const struct stat& status);
/// Throws the refusal that fits, unless the type is that of a regular file.
void requireRegular(Type type, const Path& path);

/// The prefix, a hyphen, a new UUID and the suffix, as one name that any volume takes.
[[nodiscard]] std::string uniqueName(std::string_view prefix, std::string_view suffix);

/// An open folder. What is done through it stays in that folder, whatever becomes of its path meanwhile.
class Folder {
public:
    /// With `Links::refuse` it descends one component at a time, so no link can be slipped in after a check.
    [[nodiscard]] static Folder open(SystemCalls& calls, const Path& path, Links links);

    [[nodiscard]] Folder openFolder(const std::string& name, Links links) const;
    /// Without waiting on a FIFO. The item may be of any type.
    [[nodiscard]] File openItem(const std::string& name, int flags, unsigned permissions = 0) const;
    [[nodiscard]] std::optional<FileStatus> statusOf(const std::string& name, Links links = Links::refuseLast) const;
    /// Where the link of that name leads.
    [[nodiscard]] std::string linkDestination(const std::string& name) const;
    /// Unsorted.
    [[nodiscard]] std::vector<std::string> names() const;
    /// A name with its type, as the listing tells it: nothing where the volume does not.
    struct Entry {
        std::string name;
        std::optional<FileStatus::Type> type;
    };
    /// Unsorted.
    [[nodiscard]] std::vector<Entry> entries() const;

    [[nodiscard]] FileStatus status() const { return handle_.status(); }
    /// Whether the other folder lies on another mount: another volume, or a bind mount, which keeps the device of
    /// the volume whose folder it shows.
    [[nodiscard]] bool isOnOtherMount(const Folder& other) const;
    /// The identity of the mount that holds the folder, or the item in it (never through a link); nothing on a system
    /// that names no mounts.
    [[nodiscard]] std::optional<std::uint64_t> mount(const std::string& name = "") const;
    [[nodiscard]] const Path& path() const { return handle_.path(); }
    [[nodiscard]] int descriptor() const { return handle_.descriptor(); }

private:
    Folder(SystemCalls& calls, File handle) : calls_(&calls), handle_(std::move(handle)) {}

    /// Opens each component in turn, and walks the destination of a system link as it walks the path.
    [[nodiscard]] static Folder descend(Folder folder, const Path& components, int& linksLeft);

    [[nodiscard]] Path pathOf(const std::string& name) const;

    SystemCalls* calls_;
    File handle_;
};

/// An item, which need not exist, as a name in its open folder.
struct Location {
    Folder folder;
    std::string name;
};

[[nodiscard]] Location locate(SystemCalls& calls, const Path& path, Links links);
/// 0, or the `errno`.
[[nodiscard]] int renameBetween(SystemCalls& calls, const Folder& fromFolder, const std::string& from,
                                const Folder& toFolder, const std::string& to, unsigned flags);
/// One that never replaces: some network and FUSE volumes know no flag, and are asked for a free name first.
[[nodiscard]] int renameToFreeName(SystemCalls& calls, const Folder& fromFolder, const std::string& from,
                                   const Folder& toFolder, const std::string& to);
/// A new file of the user's alone, locked, under a name of the prefix, a hyphen, a new UUID and the ending.
struct LockedFile {
    File file;
    /// The same open file, whose lock lasts while this does, so that `file` can be closed first.
    File lock;
};
/// No sweep of the folder, in this process or another, can take the file while it is being made: where the volume
/// makes files without names, the file is locked before it takes its name; elsewhere it is locked through the
/// descriptor that made it, and made again under another name when a sweep came between the two.
[[nodiscard]] LockedFile createLocked(SystemCalls& calls, const Folder& folder, std::string_view prefix,
                                      std::string_view ending, unsigned permissions);
/// Makes the folder's entries durable, before a step that relies on them.
void syncFolder(const Folder& folder);
/// Makes the folder's entries durable after a step that is done. An error is ignored: it would tell the caller that the
/// step is not done.
void syncQuietly(const Folder& folder);
/// Whether the name is one of a replacement's record, its temporary included, or of the old item that it keeps aside,
/// which are `FileSystem::finishReplacements`' alone to finish: any other sweep leaves them.
[[nodiscard]] bool isReplacementsOwn(std::string_view name);
/// Nothing when a folder above is known to be absent.
[[nodiscard]] std::optional<Location> locateUnlessAbsent(SystemCalls& calls, const Path& path, Links links);

/// Whether the name is one that `FileSystem::replaceByLink` gives a version of the item of the other name: a dot, that
/// name, a hyphen and a UUID.
[[nodiscard]] bool isVersionName(std::string_view version, std::string_view name);
/// Where the item leads, when it is a link that `FileSystem::replaceByLink` made: one of the user's own, in a folder
/// that others cannot write, whose destination is a version of it beside it.
[[nodiscard]] std::optional<std::string> versionLinkDestination(const Folder& folder, const std::string& name);
/// Where the item leads, when it is a link that every walk lets through. The system made it: "/etc", "/tmp" or "/var",
/// or a link that root owns in a folder that root owns and no one else can write, such as "/bin" or "/home" on some
/// systems (to root itself the owner tells nothing, so it has the three alone). Or `FileSystem::replaceByLink` made it.
[[nodiscard]] std::optional<std::string> trustedLinkDestination(const Folder& folder, const std::string& name);

} // namespace parvex::disk
