#include "libs/foundation/FileSystem.h"

#include "libs/foundation/FileInternals.h"
#include "libs/foundation/Numbers.h"

#include <algorithm>
#include <climits>
#include <deque>

#include <fcntl.h>

namespace parvex {

using namespace disk;

namespace {

/// The kernel's own bound on the links of one path.
constexpr int maximumLinksFollowed = 40;
constexpr unsigned anyExecutePermission = S_IXUSR | S_IXGRP | S_IXOTH;

std::optional<Path> tryLinkDestination(const FileSystem& files, const Path& path) {
    try {
        return files.isSymbolicLink(path) ? std::optional(files.linkDestination(path)) : std::nullopt;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

File openRegular(const Location& location, int flags, Links links, unsigned permissions = 0) {
    File file = location.folder.openItem(location.name, flags | (links == Links::follow ? 0 : O_NOFOLLOW), permissions);
    requireRegular(file.status().type, file.path());
    return file;
}

File openForSyncing(SystemCalls& calls, const Path& path) {
    const auto [folder, name] = locate(calls, path, Links::follow);
    return folder.openItem(name, O_RDONLY);
}

/// The folder, opened; what is missing of it is made first. A folder that it makes is never a link when it opens it.
Folder makeFolders(SystemCalls& calls, const Path& path, unsigned permissions, Links links) {
    const Links last = links == Links::follow ? Links::follow : Links::refuse;
    const Path folder = systemPath(path);
    if (folder.empty()) {
        return Folder::open(calls, folder, links);
    }
    try {
        const auto [parent, name] = locate(calls, folder, links);
        return parent.openFolder(name, last);
    } catch (const FileError& error) {
        if (error.kind != Case::open || !meansAbsent(error.code) || !folder.has_filename()) {
            throw;
        }
    }
    // Under `refuseLast` the folders above are not the item, and may be links whether they exist yet or not.
    Folder parent =
        makeFolders(calls, folder.parent_path(), permissions, links == Links::refuseLast ? Links::follow : links);
    const std::string name = folder.filename();
    // Another thread or process may have been quicker.
    if (const int result = attempt([&] { return calls.makeFolderAt(parent.descriptor(), name.c_str(), permissions); });
        result < 0 && result != -EEXIST) {
        throw FileError(Case::other, path, -result);
    }
    return parent.openFolder(name, last);
}

timespec makeTimespec(Date date) {
    constexpr long nanosecondsPerSecond = 1'000'000'000;
    const double seconds = date.time_since_epoch().count();
    const double whole = std::floor(seconds);
    const long fraction = rounded<long>((seconds - whole) * nanosecondsPerSecond);
    return {rounded<time_t>(whole), std::min(fraction, nanosecondsPerSecond - 1)};
}

} // namespace

FileSystem::FileSystem(SystemCalls& calls, LeftoverReport leftoverRemoved)
    : calls_(calls), leftoverRemoved_(std::move(leftoverRemoved)), sweptFolders_(std::make_shared<SweptFolders>()) {}

std::optional<FileStatus> FileSystem::status(const Path& path, Links links) const {
    const auto item = locateUnlessAbsent(calls_, path, links);
    return item ? item->folder.statusOf(item->name, links) : std::nullopt;
}

std::optional<FileStatus::Type> FileSystem::typeOf(const Path& path, Links links) const {
    try {
        const auto found = status(path, links);
        return found ? std::optional(found->type) : std::nullopt;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

bool FileSystem::isFolder(const Path& path) const {
    return typeOf(path, Links::follow) == Type::folder;
}

bool FileSystem::isExecutableFile(const Path& path) const {
    try {
        const auto found = status(path, Links::follow);
        return found && found->type == Type::regular && (found->permissions & anyExecutePermission) != 0;
    } catch (const FileError&) {
        return false;
    }
}

std::optional<Path> FileSystem::firstSymbolicLinkInPath(const Path& path, LastComponent last) const {
    int linksLeft = 40;
    return firstSymbolicLinkOnTheWay(path, last, linksLeft);
}

std::optional<Path> FileSystem::firstSymbolicLinkOnTheWay(const Path& path, LastComponent last, int& linksLeft) const {
    const Path whole = standardized(path);
    Path walked;
    for (const Path& component : last == LastComponent::included ? whole : whole.parent_path()) {
        walked /= component;
        if (isSymbolicLink(walked)) {
            try {
                if (const Location place = locate(calls_, walked, Links::refuseLast);
                    trustedLinkDestination(place.folder, place.name) && --linksLeft >= 0) {
                    // Another link on the way to where it leads is not let through for this one.
                    const Path destination = linkDestination(walked);
                    const Path target = destination.is_absolute() ? destination : walked.parent_path() / destination;
                    if (auto other = firstSymbolicLinkOnTheWay(target, LastComponent::included, linksLeft)) {
                        return other;
                    }
                    continue;
                }
            } catch (const FileError&) {
                // What cannot be told is no trusted link.
            }
            return walked;
        }
    }
    return std::nullopt;
}

Path FileSystem::resolved(const Path& path) const {
    const Path absolute = path.is_absolute() ? path : "/proc/self/cwd" / path;
    std::deque<Path> pending(absolute.begin(), absolute.end());
    Path walked;
    int linksFollowed = 0;
    while (!pending.empty()) {
        const Path component = std::move(pending.front());
        pending.pop_front();
        if (component.empty() || component == ".") {
            continue;
        }
        const Path next = component == ".." ? walked.parent_path() : walked / component;
        const auto destination = linksFollowed < maximumLinksFollowed ? tryLinkDestination(*this, next) : std::nullopt;
        if (destination) {
            ++linksFollowed;
            pending.insert(pending.begin(), destination->begin(), destination->end());
        } else {
            walked = next;
        }
    }
    return walked;
}

Path FileSystem::linkDestination(const Path& link, Links links) const {
    const auto [folder, name] = locate(calls_, link, links);
    std::string destination(PATH_MAX, '\0');
    destination.resize(require(Case::read, link, [&] {
        return calls_.readLinkAt(folder.descriptor(), name.c_str(), destination.data(), destination.size());
    }));
    return destination;
}

std::vector<std::string> FileSystem::list(const Path& folder, Links links) const {
    const auto [parent, name] = locate(calls_, folder, links);
    auto names = parent.openFolder(name, links).names();
    std::ranges::sort(names);
    return names;
}

File FileSystem::openForReading(const Path& path, Links links) const {
    return openRegular(locate(calls_, path, links), O_RDONLY, links);
}

File FileSystem::create(const Path& path, unsigned permissions, Links links) const {
    const auto [folder, name] = locate(calls_, path, links);
    return folder.openItem(name, O_WRONLY | O_CREAT | O_EXCL, permissions);
}

File FileSystem::openForWriting(const Path& path, unsigned permissions, Links links) const {
    return openRegular(locate(calls_, path, links), O_WRONLY | O_CREAT, links, permissions);
}

File FileSystem::lockFolder(const Path& path) const {
    File folder = Folder::open(calls_, path, Links::follow).openItem(".", O_RDONLY | O_DIRECTORY);
    folder.lock();
    return folder;
}

std::optional<File> FileSystem::tryLockFolder(const Path& path) const {
    const auto [folder, name] = locate(calls_, path, Links::refuseLast);
    File opened = folder.openItem(name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    return opened.tryLock() ? std::optional(std::move(opened)) : std::nullopt;
}

std::optional<File> FileSystem::tryLockFile(const Path& path) const {
    File opened = openForReading(path, Links::refuseLast);
    return opened.tryLock() ? std::optional(std::move(opened)) : std::nullopt;
}

Bytes FileSystem::read(const Path& path, std::uint64_t limit, Links links) const {
    return FileReader(*this, links).read(path, limit);
}

std::optional<Bytes> FileSystem::tryRead(const Path& path, std::uint64_t limit, Links links) const {
    try {
        return read(path, limit, links);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

void FileSystem::rewriteInPlace(const Path& path, ByteView bytes, Links links) const {
    File file = openForWriting(path, 0600, links);
    file.truncate(0);
    file.write(bytes);
    file.close();
}

void FileSystem::createFolder(const Path& path, unsigned permissions, Links links) const {
    const auto [folder, name] = locate(calls_, path, links);
    require(Case::other, path, [&] { return calls_.makeFolderAt(folder.descriptor(), name.c_str(), permissions); });
}

void FileSystem::createFolders(const Path& path, unsigned permissions, Links links) const {
    makeFolders(calls_, path, permissions, links);
}

void FileSystem::createSymbolicLink(const Path& link, const Path& destination, Links links) const {
    if (destination.native().find('\0') != std::string::npos) {
        throw FileError(Case::other, link, EINVAL);
    }
    const auto [folder, name] = locate(calls_, link, links);
    require(Case::other, link,
            [&] { return calls_.makeLinkAt(destination.c_str(), folder.descriptor(), name.c_str()); });
}

void FileSystem::setPermissions(const Path& path, unsigned permissions, Links links) const {
    const auto [folder, name] = locate(calls_, path, links);
    // The handle holds the item itself, so what is checked is what is changed.
    const File item = folder.openItem(name, O_PATH | (links == Links::follow ? 0 : O_NOFOLLOW));
    if (item.status().type == Type::symbolicLink) {
        throw FileError(Case::symbolicLink, path);
    }
    require(Case::other, path, [&] { return calls_.changeMode(item.descriptor(), permissions); });
}

void FileSystem::setModificationDate(const Path& path, Date date, Links links) const {
    const auto [folder, name] = locate(calls_, path, links);
    const timespec times[] = {{0, UTIME_OMIT}, makeTimespec(date)};
    const int flags = links == Links::follow ? 0 : AT_SYMLINK_NOFOLLOW;
    require(Case::other, path, [&] { return calls_.changeTimesAt(folder.descriptor(), name.c_str(), times, flags); });
}

void FileSystem::sync(const Path& path) const {
    openForSyncing(calls_, path).sync();
}

void FileSystem::syncVolume(const Path& path) const {
    const File file = openForSyncing(calls_, path);
    require(Case::sync, path, [&] { return calls_.syncVolume(file.descriptor()); });
}

} // namespace parvex
