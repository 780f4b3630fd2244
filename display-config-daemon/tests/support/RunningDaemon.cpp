#include "display-config-daemon/tests/support/RunningDaemon.h"

#include "tests/support/WaitUntil.h"

namespace parvex::test {

RunningDaemon::RunningDaemon(const Path& root, const std::optional<Path>& client)
    : process_({PARVEX_BUILD_FOLDER "/Parvex Pro.app/Contents/MacOS/ParvexProDisplayConfigHelper", "--root", root,
                "--socket", socket(), "--client", client.value_or(std::filesystem::read_symlink("/proc/self/exe"))},
               {.environment = {{"PARVEX_LOG_STDERR", "1"}}, .logFile = folder_ / "log"}) {
    const auto hasStarted = [&] { return process_.log().ends_with("display configuration helper started\n"); };
    if (!waitUntil([&] { return hasStarted() || !process_.isRunning(); }) || !hasStarted()) {
        throw std::runtime_error("The daemon did not start: " + process_.log());
    }
}

} // namespace parvex::test
