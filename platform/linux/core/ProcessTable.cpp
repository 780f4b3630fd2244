#include "platform/linux/core/ProcessTable.h"

#include "libs/foundation/Text.h"

#include <unistd.h>

namespace parvex::platform::process_table {
namespace {

constexpr const char* root = "/proc";

Path folderOf(int processIdentifier) {
    return Path(root) / std::to_string(processIdentifier);
}

} // namespace

std::vector<int> identifiers(const FileSystem& files) {
    std::vector<int> found;
    try {
        for (const std::string& name : files.list(root)) {
            if (const auto number = text::parseInteger(name)) {
                found.push_back(static_cast<int>(*number));
            }
        }
    } catch (const FileError&) {
        return {};
    }
    return found;
}

std::optional<Path> executable(const FileSystem& files, int processIdentifier) {
    constexpr std::string_view deletedMark = " (deleted)";
    try {
        const Path folder = folderOf(processIdentifier);
        if (const auto status = files.status(folder); !status || status->owner != geteuid()) {
            return std::nullopt;
        }
        const std::string path = files.linkDestination(folder / "exe");
        return path.ends_with(deletedMark) ? path.substr(0, path.size() - deletedMark.size()) : path;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

std::optional<Seconds> startSinceBoot(const FileSystem& files, int processIdentifier) {
    constexpr std::uint64_t sizeLimit = 4096;
    // Counted from the end of the program's name, which may itself hold spaces and parentheses.
    constexpr std::size_t startTimeField = 19;

    const Bytes contents =
        files.tryRead(folderOf(processIdentifier) / "stat", sizeLimit, Links::follow).value_or(Bytes());
    const std::string_view line = asText(contents);
    const auto fields = text::split(line.substr(line.rfind(')') + 1), ' ', text::EmptyPieces::drop);
    const auto ticks = fields.size() > startTimeField ? text::parseReal(fields[startTimeField]) : std::nullopt;
    return ticks ? std::optional(Seconds(*ticks / static_cast<double>(sysconf(_SC_CLK_TCK)))) : std::nullopt;
}

} // namespace parvex::platform::process_table
