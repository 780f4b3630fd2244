// The Safe engine with the application's limits and no dialogs, for benchmarks and for checks against other writers.

#include "libs/foundation/SystemCalls.h"
#include "libs/secure-archive/SecureArchiveManager.h"
#include "platform/linux/core/LinuxScheduler.h"
#include "platform/linux/core/LinuxSystemLog.h"

#include <iostream>

#include <fmt/format.h>

namespace {

using namespace parvex;
using namespace parvex::safes;

constexpr int usageStatus = 2;
constexpr std::string_view usage =
    "usage: safe-driver create OUT PATH... | add SAFE PATH... | list SAFE | extract SAFE DIR | replace SAFE DIR\n"
    "replace restores as extract does, replacing what is there.\n"
    "The password is the first line of standard input.\n";

bool isWellFormed(std::string_view command, std::size_t pathCount) {
    return ((command == "create" || command == "add") && pathCount >= 1) || (command == "list" && pathCount == 1) ||
           ((command == "extract" || command == "replace") && pathCount == 2);
}

void printWarning(const SecureArchiveProgress& progress) {
    if (progress.warning) {
        fmt::print(stderr, "warning: {}: {}\n", progress.warning->message, progress.warning->path);
    }
}

void run(std::string_view command, const Path& safe, std::span<const Path> others, const std::string& password) {
    SystemCalls calls;
    const FileSystem files(calls);
    // The main loop never runs: the engine only starts background jobs.
    platform::LinuxSystemLog log;
    platform::RunLoop loop(log);
    platform::LinuxScheduler scheduler(loop, log);
    if (command == "add") {
        const StagingFolder temporary(files, files.resolved(std::filesystem::temp_directory_path()), "safe-driver");
        SecureArchiveManager(files, scheduler, temporary.path()).addItems(safe, others, password, printWarning);
        return;
    }
    // Only adding needs a temporary directory.
    const SecureArchiveManager manager(files, scheduler, {});
    if (command == "create") {
        manager.createArchive(others, safe, password, printWarning);
    } else if (command == "extract" || command == "replace") {
        manager.extractArchive(safe, others.front(), password, std::nullopt,
                               command == "replace" ? SecureArchiveConflictPolicy::replace
                                                    : SecureArchiveConflictPolicy::fail);
    } else {
        for (const auto& [path, kind, size] : manager.listContents(safe, password).entries) {
            fmt::print("{}\t{}\t{}\n", rawValue(kind), size, path);
        }
    }
}

} // namespace

int main(int count, char** arguments) {
    if (count < 2 || !isWellFormed(arguments[1], count - 2)) {
        fmt::print(stderr, usage);
        return usageStatus;
    }
    std::string password;
    std::getline(std::cin, password);
    try {
        std::vector<Path> paths;
        for (const char* argument : std::span(arguments, count).subspan(2)) {
            paths.push_back(std::filesystem::absolute(argument));
        }
        run(arguments[1], paths.front(), std::span(paths).subspan(1), password);
        return EXIT_SUCCESS;
    } catch (const SecureArchiveError& error) {
        fmt::print(stderr, "error: {}\n", rawValue(error.kind));
    } catch (const std::exception&) {
        fmt::print(stderr, "error: fileSystemError\n");
    }
    return EXIT_FAILURE;
}
