#include "libs/foundation/FileInternals.h"
#include "libs/foundation/FileSystem.h"
#include "libs/foundation/Numbers.h"

#include <fcntl.h>

namespace parvex {

using namespace disk;

struct FileReader::OpenFolder {
    Path path;
    Folder folder;
};

FileReader::FileReader(const FileSystem& files, Links links) : calls_(files.calls_), links_(links) {}

FileReader::FileReader(FileReader&&) noexcept = default;

FileReader::~FileReader() = default;

Bytes FileReader::read(const Path& path, std::uint64_t limit) {
    if (path.empty()) {
        throw FileError(Case::open, path, ENOENT);
    }
    // As `locate` names the item, and with its folder kept for the next file.
    const Path item = systemPath(links_ == Links::refuse ? standardized(path) : path);
    if (!folder_ || folder_->path != item.parent_path()) {
        folder_.reset();
        folder_ = std::make_unique<OpenFolder>(item.parent_path(), Folder::open(calls_, item.parent_path(), links_));
    }
    const std::string name = item.has_filename() ? item.filename().string() : ".";
    File file = folder_->folder.openItem(name, O_RDONLY | (links_ == Links::follow ? 0 : O_NOFOLLOW));
    requireRegular(file.status().type, file.path());
    if (const std::uint64_t size = file.status().size; size > limit) {
        throw FileError(Case::tooLarge, path, 0, size);
    }
    Bytes bytes = file.readUpTo(saturatedSum(limit, 1));
    if (bytes.size() > limit) {
        throw FileError(Case::tooLarge, path, 0, bytes.size());
    }
    return bytes;
}

} // namespace parvex
