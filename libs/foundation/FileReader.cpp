#include "libs/foundation/FileInternals.h"
#include "libs/foundation/FileSystem.h"
#include "libs/foundation/Numbers.h"

#include <fcntl.h>

namespace parvex {

using namespace disk;

struct FileReader::OpenFolder {
    std::string path;
    Folder folder;
};

FileReader::FileReader(const FileSystem& files, Links links) : calls_(files.calls_), links_(links) {}

FileReader::FileReader(FileReader&&) noexcept = default;

FileReader::~FileReader() = default;

std::string FileReader::enter(const Path& path) {
    if (path.empty()) {
        throw FileError(Case::open, path, ENOENT);
    }
    // As `locate` names the item, and with its folder kept for the next one.
    const std::string item = systemPath(path, links_);
    const auto [folder, name] = splitItem(item);
    if (!folder_ || folder_->path != folder) {
        folder_.reset();
        folder_ = std::make_unique<OpenFolder>(std::string(folder), Folder::open(calls_, Path(folder), links_));
    }
    return std::string(name);
}

std::optional<FileStatus> FileReader::status(const Path& path) {
    std::string name;
    try {
        name = enter(path);
    } catch (const FileError& error) {
        if (error.kind == Case::open && meansAbsent(error.code)) {
            return std::nullopt;
        }
        throw;
    }
    return folder_->folder.statusOf(name, links_ == Links::follow ? Links::follow : Links::refuseLast);
}

File FileReader::open(const Path& path) {
    const std::string name = enter(path);
    File file = folder_->folder.openItem(name, O_RDONLY | (links_ == Links::follow ? 0 : O_NOFOLLOW));
    requireRegular(file.status().type, file.path());
    return file;
}

Bytes FileReader::read(const Path& path, std::uint64_t limit) {
    const std::string name = enter(path);
    File file = folder_->folder.openItem(name, O_RDONLY | (links_ == Links::follow ? 0 : O_NOFOLLOW));
    // What is asked of the open file holds for what is read from it.
    const FileStatus status = file.status();
    requireRegular(status.type, file.path());
    if (status.size > limit) {
        throw FileError(Case::tooLarge, path, 0, status.size);
    }
    Bytes bytes = file.readUpTo(saturatedSum(limit, 1), status.size);
    if (bytes.size() > limit) {
        throw FileError(Case::tooLarge, path, 0, bytes.size());
    }
    return bytes;
}

} // namespace parvex
