#include "platform/linux/core/Bundles.h"

#include "libs/foundation/PropertyList.h"

namespace parvex::platform {

std::optional<Bundle> loadBundle(const FileSystem& files, const Path& path) {
    constexpr std::uint64_t largestInfo = 1 << 20;
    try {
        Value info = plist::parse(files.read(path / "Contents/Info.plist", largestInfo, Links::follow));
        if (info.as<Value::Object>() == nullptr) {
            return std::nullopt;
        }
        return Bundle{standardized(path), std::move(info)};
    } catch (const Error&) {
        return std::nullopt;
    }
}

Bundle mainBundle(const FileSystem& files) {
    const Path programFolder = parentFolder(files.linkDestination("/proc/self/exe"));
    for (Path folder = programFolder; folder.has_relative_path(); folder = folder.parent_path()) {
        if (folder.filename() != "Contents") {
            continue;
        }
        if (auto bundle = loadBundle(files, folder.parent_path())) {
            // The program runs from the folder that an update put beside the link by which it is installed.
            bundle->path = files.linkedPath(bundle->path);
            return std::move(*bundle);
        }
    }
    return {programFolder, Value::Object()};
}

Path enclosingApplication(const Path& item) {
    for (Path folder = standardized(item); folder.has_relative_path(); folder = folder.parent_path()) {
        if (pathExtension(folder) == "app") {
            return folder;
        }
    }
    return item;
}

} // namespace parvex::platform
