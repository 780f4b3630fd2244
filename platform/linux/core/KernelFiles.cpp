#include "platform/linux/core/KernelFiles.h"

#include <algorithm>

namespace parvex::platform::kernel_files {

std::vector<std::string> list(const FileSystem& files, const Path& folder) {
    try {
        auto names = files.list(files.resolved(folder));
        std::ranges::sort(names);
        return names;
    } catch (const FileError&) {
        return {};
    }
}

Bytes read(const FileSystem& files, const Path& file) {
    constexpr std::uint64_t sizeLimit = 65'536;
    return files.tryRead(file, sizeLimit, Links::follow).value_or(Bytes());
}

} // namespace parvex::platform::kernel_files
