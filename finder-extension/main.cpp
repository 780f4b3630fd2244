#include "finder-extension/HostConnection.h"
#include "libs/shared-core/Localization.h"
#include "platform/linux/core/CoreServices.h"
#include "platform/linux/core/LinuxVolumes.h"

#include <csignal>

#include <unistd.h>

namespace parvex::finder {
namespace {

/// Blocks until the host has closed its end, and then stops the loop.
void readFromHost(platform::CoreServices& core, HostConnection& connection) {
    std::array<char, 65'536> buffer{};
    while (true) {
        const ssize_t count = core.systemCalls.read(STDIN_FILENO, buffer.data(), buffer.size());
        if (count > 0) {
            core.runLoop.post([&connection, bytes = std::string(buffer.data(), count)] { connection.receive(bytes); });
        } else if (count == 0 || errno != EINTR) {
            core.runLoop.stop();
            return;
        }
    }
}

void run() {
    platform::CoreServices core;
    loadLocalization(core.files, core.bundle, core.systemInfo.preferredLanguages);
    platform::LinuxVolumes volumes(core.runLoop, core.files);
    const ExtensionServices services{
        .configuration = {core.bundle, core.processes.currentProcessIdentifier()},
        .folders = core.folders,
        .files = core.files,
        .scheduler = core.scheduler,
        .defaults = core.defaults,
        .distributedNotifications = core.distributedNotifications,
        .systemLog = core.systemLog,
        .workspace = core.workspace,
        .openedUrls = core.openedUrls,
        .volumes = volumes,
        .processes = core.processes,
    };
    File output(core.systemCalls, STDOUT_FILENO, "standard output");
    HostConnection connection(services, [&](ByteView line) { output.write(line); });

    core.scheduler.background([&] { readFromHost(core, connection); });
    core.runLoop.run();
    // The last click may still be on its way to the application, and its failure has yet to be logged.
    core.scheduler.waitForBackgroundJobs();
    core.runLoop.dispatch();
}

} // namespace
} // namespace parvex::finder

int main(int /*argumentCount*/, char** arguments) {
    std::signal(SIGPIPE, SIG_IGN);
    try {
        parvex::finder::run();
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}: {}\n", arguments[0], error.what());
        return EXIT_FAILURE;
    }
}
