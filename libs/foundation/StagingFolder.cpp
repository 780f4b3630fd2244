#include "libs/foundation/FileInternals.h"
#include "libs/foundation/FileSystem.h"

namespace parvex {

StagingFolder::StagingFolder(const FileSystem& files, const Path& parent, std::string_view prefix)
    : files_(files), path_(parent / disk::uniqueName(prefix, "")) {
    files_.createFolder(path_, S_IRWXU);
}

StagingFolder::StagingFolder(StagingFolder&& other) noexcept : files_(other.files_), path_(other.release()) {}

StagingFolder::~StagingFolder() {
    if (!path_.empty()) {
        files_.tryRemove(path_);
    }
}

Path StagingFolder::release() {
    return std::exchange(path_, {});
}

} // namespace parvex
