#include "display-config-daemon/ParvexProDisplayConfigHelper.h"
#include "libs/foundation/SystemCalls.h"
#include "libs/foundation/Text.h"
#include "platform/linux/core/DisplayConfigChannel.h"
#include "platform/linux/core/LinuxSystemLog.h"
#include "platform/linux/core/RunLoop.h"
#include "platform/linux/core/SocketChannel.h"
#include "platform/linux/core/TerminationSignals.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <limits>
#include <map>

#include <grp.h>
#include <pwd.h>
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
    /// Who may connect: one user, by default the owner of the client's file, or the members of one group.
    std::optional<unsigned> user;
    std::optional<unsigned> group;
};

/// A user or group of the launch description: its number, or a name that `lookUp` finds. A number that is no valid
/// identifier (2^32 would wrap round to root's, 2^32 - 1 stands for none) is refused like an unknown name.
unsigned identifierNamed(const std::string& name, std::string_view kind,
                         const std::function<std::optional<unsigned>(const char*)>& lookUp) {
    const bool isNumber = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
    const std::optional<std::int64_t> number = isNumber ? text::parseInteger(name) : std::nullopt;
    if (number && *number < std::numeric_limits<std::uint32_t>::max()) {
        return static_cast<unsigned>(*number);
    }
    if (const auto found = isNumber ? std::nullopt : lookUp(name.c_str())) {
        return *found;
    }
    throw Error(fmt::format("There is no {} {}.", kind, name));
}

unsigned userNamed(const std::string& name) {
    return identifierNamed(name, "user", [](const char* user) -> std::optional<unsigned> {
        const passwd* entry = getpwnam(user);
        return entry != nullptr ? std::optional<unsigned>(entry->pw_uid) : std::nullopt;
    });
}

unsigned groupNamed(const std::string& name) {
    return identifierNamed(name, "group", [](const char* group) -> std::optional<unsigned> {
        const struct group* entry = getgrnam(group);
        return entry != nullptr ? std::optional<unsigned>(entry->gr_gid) : std::nullopt;
    });
}

Installation readInstallation(const FileSystem& files, std::span<char*> arguments) {
    Installation installation{.client = files.linkDestination("/proc/self/exe").replace_filename("ParvexPro")};
    const std::map<std::string_view, Path*> paths{
        {"--root", &installation.root}, {"--socket", &installation.socket}, {"--client", &installation.client}};
    for (; !arguments.empty(); arguments = arguments.subspan(2)) {
        const std::string_view option = arguments[0];
        if (arguments.size() < 2 || (paths.contains(option) && !Path(arguments[1]).is_absolute()) ||
            (!paths.contains(option) && option != "--user" && option != "--group")) {
            throw Error("The options are --root, --socket and --client, each with an absolute path, and --user or "
                        "--group with a name or number.");
        }
        if (option == "--user") {
            installation.user = userNamed(arguments[1]);
        } else if (option == "--group") {
            installation.group = groupNamed(arguments[1]);
        } else {
            *paths.at(option) = arguments[1];
        }
    }
    if (installation.user && installation.group) {
        throw Error("Name a user or a group, not both.");
    }
    if (!installation.user && !installation.group) {
        // No owner that cannot be told lets anyone in: root alone may then connect.
        const auto program = files.status(installation.client, Links::follow);
        installation.user = program ? program->owner : 0;
    }
    return installation;
}

bool isAllowed(const Installation& installation, const channel::Peer& peer) {
    if (installation.group) {
        return peer.group == *installation.group ||
               std::ranges::find(peer.groups, *installation.group) != peer.groups.end();
    }
    return peer.user == installation.user;
}

/// Whether the peer runs that very file. What cannot be told is a "no".
bool runsProgram(const FileSystem& files, const channel::Peer& peer, const Path& program) {
    try {
        const Path folder = Path("/proc") / std::to_string(peer.processIdentifier);
        const auto running = files.status(folder / "exe", Links::follow);
        const auto expected = files.status(program, Links::follow);
        return running && expected && running->device == expected->device && running->inode == expected->inode;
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
                            const ParvexProDisplayConfigHelper& helper, const Logger& log) {
    const channel::Options options{
        .requestLimit = display_config_channel::requestLimit,
        .timeout = 15s,
        .accepts =
            [&](const channel::Peer& peer) {
                const bool allowed = isAllowed(installation, peer);
                if (!allowed || !runsProgram(files, peer, installation.client)) {
                    log.error("refused connection pid={} uid={} reason={}", peer.processIdentifier, peer.user,
                              platform::Public(allowed ? "program" : "user"));
                    return false;
                }
                return true;
            },
        // Others cannot even connect; root and the allowed user or group can.
        .socketPermissions = installation.group ? 0660U : 0600U,
        .socketOwner = installation.user,
        .socketGroup = installation.group,
        .keepsConnections = true,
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
    const Subscription listener = startListening(loop, files, installation, helper, log);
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
