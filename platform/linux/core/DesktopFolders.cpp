#include "platform/linux/core/DesktopFolders.h"

#include "libs/foundation/Text.h"
#include "platform/linux/core/Environment.h"
#include "platform/linux/core/UserFolders.h"

#include <unistd.h>

namespace parvex::platform {
namespace {

bool isPrivateFolder(const FileSystem& files, const Path& path) {
    constexpr unsigned rightsOfOthers = 0077;
    try {
        const auto status = files.status(path, Links::follow);
        return status && status->type == FileStatus::Type::folder && status->owner == geteuid() &&
               (status->permissions & rightsOfOthers) == 0;
    } catch (const FileError&) {
        return false;
    }
}

std::vector<Path> folderListVariable(const char* name, std::vector<Path> fallback) {
    const std::string list = environmentText(name).value_or("");
    std::vector<Path> paths;
    for (const std::string_view piece : text::split(list, ':', text::EmptyPieces::drop)) {
        if (piece.starts_with('/')) {
            paths.emplace_back(piece);
        }
    }
    return paths.empty() ? fallback : paths;
}

} // namespace

std::optional<Path> DesktopFolders::findProgram(const FileSystem& files, std::string_view name) const {
    if (text::contains(name, "/")) {
        return name.starts_with('/') && files.isExecutableFile(name) ? std::optional<Path>(name) : std::nullopt;
    }
    for (const Path& folder : programs) {
        if (files.isExecutableFile(folder / name)) {
            return folder / name;
        }
    }
    return std::nullopt;
}

DesktopFolders currentDesktopFolders(const FileSystem& files, const Folders& folders) {
    const auto session = environmentPath("XDG_RUNTIME_DIR");
    const Path privateFolder =
        session && isPrivateFolder(files, *session) ? files.resolved(*session) : folders.temporary;

    auto data = folderListVariable("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
    data.insert(data.begin(), folders.applicationSupport);

    const Path runtime = privateFolder / "parvex";
    return {
        .runtime = runtime,
        .session = folders.session.empty() ? runtime : runtime / folders.session,
        .autostart = configurationFolder(files) / "autostart",
        .data = std::move(data),
        .programs = folderListVariable("PATH", {"/usr/local/bin", "/usr/bin", "/bin"}),
    };
}

} // namespace parvex::platform
