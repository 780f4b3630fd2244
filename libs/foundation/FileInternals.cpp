#include "libs/foundation/FileInternals.h"

#include "libs/foundation/Text.h"
#include "libs/foundation/Uuid.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace parvex::disk {
namespace {

/// O_PATH needs no right to read the folder, only to pass through it.
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
constexpr std::size_t listingBufferSize = 32 * 1024;
/// As many links as the kernel follows on one path.
constexpr int linkLimit = 40;

Type typeFromMode(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFREG: return Type::regular;
    case S_IFDIR: return Type::folder;
    case S_IFLNK: return Type::symbolicLink;
    default: return Type::other;
    }
}

} // namespace

std::string systemPath(const Path& path) {
    std::string text = path.native();
    if (text.find('\0') != std::string::npos) {
        throw FileError(Case::open, path, EINVAL);
    }
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

std::string systemPath(const Path& path, Links links) {
    return links == Links::refuse && !isStandardized(path.native()) ? systemPath(standardized(path)) : systemPath(path);
}

ItemText splitItem(std::string_view systemPath) {
    const std::size_t slash = systemPath.rfind('/');
    if (slash == std::string_view::npos) {
        return {{}, systemPath};
    }
    const std::string_view name = systemPath.substr(slash + 1);
    return {systemPath.substr(0, slash == 0 ? 1 : slash), name.empty() ? "." : name};
}

FileStatus makeStatus(const struct stat& status) {
    return {
        .type = typeFromMode(status.st_mode),
        .size = static_cast<std::uint64_t>(status.st_size),
        .permissions = status.st_mode & ALLPERMS,
        .owner = status.st_uid,
        .modified = Date(Seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec)),
        .device = status.st_dev,
        .inode = status.st_ino,
    };
}

void requireRegular(Type type, const Path& path) {
    switch (type) {
    case Type::regular: return;
    case Type::folder: throw FileError(Case::isFolder, path);
    case Type::symbolicLink: throw FileError(Case::symbolicLink, path);
    case Type::other: throw FileError(Case::notRegularFile, path);
    }
}

std::string uniqueName(std::string_view prefix, std::string_view suffix) {
    const std::string ending = "-" + Uuid::random().text() + std::string(suffix);
    return systemPath(text::replacingAll(text::prefixBytes(prefix, NAME_MAX - ending.size()), "/", "-") + ending);
}

Folder Folder::open(SystemCalls& calls, const Path& path, Links links) {
    const Path start = links == Links::refuse ? path.root_path() : path;
    const std::string text = start.empty() ? "." : systemPath(start);
    const int descriptor =
        require(Case::open, path, [&] { return calls.openAt(AT_FDCWD, text.c_str(), folderFlags, 0); });
    Folder folder(calls, File(calls, descriptor, start));
    if (links == Links::refuse) {
        int linksLeft = linkLimit;
        return descend(std::move(folder), path.relative_path(), linksLeft);
    }
    return folder;
}

Folder Folder::descend(Folder folder, const Path& components, int& linksLeft) {
    SystemCalls& calls = *folder.calls_;
    for (const Path& component : components) {
        const std::string name = systemPath(component);
        if (name.empty()) {
            continue;
        }
        try {
            folder = folder.openFolder(name, Links::refuse);
        } catch (const FileError& error) {
            const auto destination =
                error.kind == Case::symbolicLink ? trustedLinkDestination(folder, name) : std::nullopt;
            if (!destination) {
                throw;
            }
            const Path path = folder.pathOf(name);
            if (--linksLeft < 0) {
                throw FileError(Case::open, path, ELOOP);
            }
            // Where it leads is walked in the same way, so that no other link is passed on the way there, and as it
            // was when it was trusted, whatever takes its place meanwhile.
            const Path target = *destination;
            const Folder reached =
                target.is_absolute()
                    ? descend(open(calls, target.root_path(), Links::refuse), target.relative_path(), linksLeft)
                    : descend(folder.openFolder(".", Links::refuse), target, linksLeft);
            const int opened =
                require(Case::open, path, [&] { return calls.openAt(reached.descriptor(), ".", folderFlags, 0); });
            folder = Folder(calls, File(calls, opened, path));
        }
    }
    return folder;
}

Folder Folder::openFolder(const std::string& name, Links links) const {
    const int flags = folderFlags | (links == Links::follow ? 0 : O_NOFOLLOW);
    const int result = attempt([&] { return calls_->openAt(descriptor(), name.c_str(), flags, 0); });
    if (result >= 0) {
        return {*calls_, File(*calls_, result, pathOf(name))};
    }
    // The kernel gives one answer for a link and for a file.
    if (result == -ENOTDIR) {
        if (const auto found = statusOf(name, links); found && found->type == Type::symbolicLink) {
            throw FileError(Case::symbolicLink, pathOf(name));
        }
    }
    throw FileError(Case::open, pathOf(name), -result);
}

File Folder::openItem(const std::string& name, int flags, unsigned permissions) const {
    flags |= O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int result = attempt([&] { return calls_->openAt(descriptor(), name.c_str(), flags, permissions); });
    if (result >= 0) {
        return {*calls_, result, pathOf(name)};
    }
    switch (-result) {
    case ELOOP: throw FileError(Case::symbolicLink, pathOf(name));
    case EISDIR: throw FileError(Case::isFolder, pathOf(name));
    case ENXIO: throw FileError(Case::notRegularFile, pathOf(name)); // a socket, or a FIFO that no one reads
    default: throw FileError(Case::open, pathOf(name), -result);
    }
}

bool Folder::isOnOtherMount(const Folder& other) const {
    if (status().device != other.status().device) {
        return true;
    }
    const auto own = mount();
    const auto theirs = own ? other.mount() : std::nullopt;
    return theirs && own != theirs;
}

std::optional<std::uint64_t> Folder::mount(const std::string& name) const {
    std::uint64_t mount = 0;
    // A system that names no mounts has no bind mounts of its own to tell apart.
    return attempt([&] { return calls_->mountOf(descriptor(), name.c_str(), &mount); }) == 0 ? std::optional(mount)
                                                                                             : std::nullopt;
}

std::string Folder::linkDestination(const std::string& name) const {
    std::string destination(PATH_MAX, '\0');
    destination.resize(require(Case::read, pathOf(name), [&] {
        return calls_->readLinkAt(descriptor(), name.c_str(), destination.data(), destination.size());
    }));
    return destination;
}

std::optional<FileStatus> Folder::statusOf(const std::string& name, Links links) const {
    const int flags = links == Links::follow ? 0 : AT_SYMLINK_NOFOLLOW;
    struct stat found{};
    const int result = attempt([&] { return calls_->statusAt(descriptor(), name.c_str(), &found, flags); });
    if (result >= 0) {
        return makeStatus(found);
    }
    if (meansAbsent(-result)) {
        return std::nullopt;
    }
    // Its path is made only for the error: thousands of items are asked of one folder.
    throw FileError(Case::other, pathOf(name), -result);
}

std::vector<std::string> Folder::names() const {
    std::vector<std::string> names;
    for (Entry& entry : entries()) {
        names.push_back(std::move(entry.name));
    }
    return names;
}

std::vector<Folder::Entry> Folder::entries() const {
    const File listing = openItem(".", O_RDONLY | O_DIRECTORY);
    std::vector<char> buffer(listingBufferSize);
    const auto readEntries = [&] { return calls_->readFolder(listing.descriptor(), buffer.data(), buffer.size()); };

    std::vector<Entry> entries;
    while (const ssize_t size = require(Case::read, path(), readEntries)) {
        for (const char* entry = buffer.data(); entry < buffer.data() + size;) {
            if (const std::string_view name = entry + offsetof(dirent64, d_name); name != "." && name != "..") {
                const auto type = static_cast<unsigned char>(entry[offsetof(dirent64, d_type)]);
                entries.push_back({std::string(name), type == DT_UNKNOWN
                                                          ? std::nullopt
                                                          : std::optional(type == DT_DIR   ? Type::folder
                                                                          : type == DT_REG ? Type::regular
                                                                          : type == DT_LNK ? Type::symbolicLink
                                                                                           : Type::other)});
            }
            decltype(dirent64::d_reclen) length = 0;
            std::memcpy(&length, entry + offsetof(dirent64, d_reclen), sizeof length);
            entry += length;
        }
    }
    return entries;
}

Path Folder::pathOf(const std::string& name) const {
    if (name == ".") {
        return path();
    }
    return name == ".." ? standardized(path() / name) : path() / name;
}

Location locate(SystemCalls& calls, const Path& path, Links links) {
    if (path.empty()) {
        throw FileError(Case::open, path, ENOENT);
    }
    const std::string item = systemPath(path, links);
    const auto [folder, name] = splitItem(item);
    return {Folder::open(calls, Path(folder), links), std::string(name)};
}

int renameBetween(SystemCalls& calls, const Folder& fromFolder, const std::string& from, const Folder& toFolder,
                  const std::string& to, unsigned flags) {
    return -attempt([&] {
        return calls.renameAt(fromFolder.descriptor(), from.c_str(), toFolder.descriptor(), to.c_str(), flags);
    });
}

int renameToFreeName(SystemCalls& calls, const Folder& fromFolder, const std::string& from, const Folder& toFolder,
                     const std::string& to) {
    const int code = renameBetween(calls, fromFolder, from, toFolder, to, RENAME_NOREPLACE);
    if (code != EINVAL) {
        return code;
    }
    return toFolder.statusOf(to) ? EEXIST : renameBetween(calls, fromFolder, from, toFolder, to, 0);
}

bool isVersionName(std::string_view version, std::string_view name) {
    return version.size() > name.size() + 2 && version.front() == '.' && version.substr(1, name.size()) == name &&
           version[name.size() + 1] == '-' && Uuid::parse(version.substr(name.size() + 2)).has_value();
}

std::optional<std::string> versionLinkDestination(const Folder& folder, const std::string& name) {
    constexpr unsigned writableByOthers = 0002;
    const auto link = folder.statusOf(name, Links::refuseLast);
    if (!link || link->type != Type::symbolicLink || link->owner != ::geteuid() ||
        (folder.status().permissions & writableByOthers) != 0) {
        return std::nullopt;
    }
    std::string destination = folder.linkDestination(name);
    return isVersionName(destination, name) ? std::optional(std::move(destination)) : std::nullopt;
}

std::optional<std::string> trustedLinkDestination(const Folder& folder, const std::string& name) {
    constexpr unsigned root = 0;
    constexpr unsigned writableByOthers = 0022;
    if (auto destination = versionLinkDestination(folder, name)) {
        return destination;
    }
    const std::string path = (folder.path() / name).native();
    const bool isSystems = [&] {
        if (path == "/etc" || path == "/tmp" || path == "/var") {
            return true;
        }
        if (::geteuid() == root) {
            return false;
        }
        const auto link = folder.statusOf(name, Links::refuseLast);
        const FileStatus container = folder.status();
        return link && link->type == Type::symbolicLink && link->owner == root && container.owner == root &&
               (container.permissions & writableByOthers) == 0;
    }();
    // Only root could change it meanwhile.
    return isSystems ? std::optional(folder.linkDestination(name)) : std::nullopt;
}

void syncFolder(const Folder& folder) {
    folder.openItem(".", O_RDONLY | O_DIRECTORY).sync();
}

void syncQuietly(const Folder& folder) {
    try {
        syncFolder(folder);
    } catch (const FileError&) {
        // The caller's step is done whatever the disk says of it now.
    }
}

std::optional<Location> locateUnlessAbsent(SystemCalls& calls, const Path& path, Links links) {
    try {
        return locate(calls, path, links);
    } catch (const FileError& error) {
        if (error.kind == Case::open && meansAbsent(error.code)) {
            return std::nullopt;
        }
        throw;
    }
}

} // namespace parvex::disk
