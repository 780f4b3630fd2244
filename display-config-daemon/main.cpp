#include "display-config-daemon/ParvexProDisplayConfigHelper.h"
#include "libs/foundation/SystemCalls.h"
#include "platform/linux/core/DisplayConfigChannel.h"
#include "platform/linux/core/LinuxSystemLog.h"
#include "platform/linux/core/RunLoop.h"
#include "platform/linux/core/SocketChannel.h"
#include "platform/linux/core/TerminationSignals.h"

#include <csignal>
#include <map>

#include <sys/stat.h>

namespace parvex::display_config {

namespace {

using namespace platform;
using display_config_channel::Request;

/// What only the daemon's own launch can set.
struct Installation {
    Path root = "/";
    Path socket = display_config_channel::standardSocket();
    Path client; ///< the one program that is served
};

Installation readInstallation(const FileSystem& files, std::span<char*> arguments) {
    Installation installation{.client = files.linkDestination("/proc/self/exe").replace_filename("ParvexPro")};
    const std::map<std::string_view, Path*> options{
        {"--root", &installation.root}, {"--socket", &installation.socket}, {"--client", &installation.client}};
    for (; !arguments.empty(); arguments = arguments.subspan(2)) {
        if (arguments.size() < 2 || !options.contains(arguments[0]) || !Path(arguments[1]).is_absolute()) {
            throw Error("The options are --root, --socket and --client, each with an absolute path.");
        }
        *options.at(arguments[0]) = arguments[1];
    }
    return installation;
}

/// Whether the peer runs that very file, as the user who connected. What cannot be told is a "no".
bool runsProgram(const FileSystem& files, const channel::Peer& peer, const Path& program) {
    try {
        const Path folder = Path("/proc") / std::to_string(peer.processIdentifier);
        const auto process = files.status(folder);
        const auto running = files.status(folder / "exe", Links::follow);
        const auto expected = files.status(program, Links::follow);
        return process && running && expected && process->owner == peer.user && running->device == expected->device &&
               running->inode == expected->inode;
    } catch (const FileError&) {
        return false;
    }
}

DaemonReply answer(const ParvexProDisplayConfigHelper& helper, const Request& request) {
    switch (request.method) {
    case Request::Method::writeDisplayOverride:
        return helper.writeDisplayOverrideAtPath(request.path, request.propertyListData);
    case Request::Method::removeDisplayOverride: return helper.removeDisplayOverrideAtPath(request.path);
    case Request::Method::ping: break;
    }
    return {.success = true};
}

Subscription startListening(RunLoop& loop, const FileSystem& files, const Installation& installation,
                            const ParvexProDisplayConfigHelper& helper) {
    const channel::Options options{
        .requestLimit = display_config_channel::requestLimit,
        .timeout = 15s,
        .accepts = [&](const channel::Peer& peer) { return runsProgram(files, peer, installation.client); },
        .socketPermissions = 0666,
    };
    return channel::serve(loop, files, installation.socket, options,
                          [&](const channel::Peer& /*peer*/, ByteView message, const channel::Reply& reply) {
                              // Whoever does not speak the protocol is hung up on.
                              if (const auto request = Request::decoded(message)) {
                                  reply(display_config_channel::encodedReply(answer(helper, *request)));
                              }
                          });
}

void run(std::span<char*> arguments) {
    SystemCalls systemCalls;
    const FileSystem files(systemCalls);
    const Installation installation = readInstallation(files, arguments);

    LinuxSystemLog systemLog;
    const Logger log(systemLog, std::string(display_config_channel::machServiceName), "DisplayConfigHelper");
    const ParvexProDisplayConfigHelper helper(files, files.resolved(installation.root), log);

    RunLoop loop(systemLog);
    // Between two requests, so that no temporary file is left behind.
    const Subscription termination = observeTerminationSignals(loop, [&] { loop.stop(); });
    const Subscription listener = startListening(loop, files, installation, helper);
    log.notice("display configuration helper started");
    loop.run();
}

} // namespace

} // namespace parvex::display_config

int main(int argumentCount, char** arguments) {
    std::signal(SIGPIPE, SIG_IGN);
    // Overrides must be readable by everyone, whatever mask we were started with.
    umask(022);
    try {
        parvex::display_config::run(std::span(arguments, argumentCount).subspan(1));
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}: {}\n", arguments[0], error.what());
        return EXIT_FAILURE;
    }
}
