#include "display-config-daemon/tests/support/RunningDaemon.h"

#include "tests/support/WaitUntil.h"

namespace parvex::test {

namespace {

std::vector<std::string> commandLine(const Path& root, const Path& socket, const std::optional<Path>& client,
                                     const std::vector<std::string>& options) {
    std::vector<std::string> line{PARVEX_BUILD_FOLDER "/Parvex Pro.app/Contents/MacOS/ParvexProDisplayConfigHelper",
                                  "--root",
                                  root,
                                  "--socket",
                                  socket,
                                  "--client",
                                  client.value_or(std::filesystem::read_symlink("/proc/self/exe"))};
    line.insert(line.end(), options.begin(), options.end());
    return line;
}

} // namespace

RunningDaemon::RunningDaemon(const Path& root, const std::optional<Path>& client,
                             const std::vector<std::string>& options)
    : process_(commandLine(root, socket(), client, options),
               {.environment = {{"PARVEX_LOG_STDERR", "1"}}, .logFile = folder_ / "log"}) {
    const auto hasStarted = [&] { return process_.log().ends_with("display configuration helper started\n"); };
    if (!waitUntil([&] { return hasStarted() || !process_.isRunning(); }) || !hasStarted()) {
        throw std::runtime_error("The daemon did not start: " + process_.log());
    }
}

} // namespace parvex::test
