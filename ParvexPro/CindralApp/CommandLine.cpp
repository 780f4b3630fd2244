#include "ParvexPro/CindralApp/CommandLine.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace parvex::app {
namespace {

/// The toolkit's options that take the next argument as their value. A session manager restarts a program with
/// "-session <id>", for one.
constexpr auto toolkitOptionsWithValue = std::to_array<std::string_view>({
    "display",
    "geometry",
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "style",
    "stylesheet",
});

/// The toolkit takes "--style" for "-style".
bool isToolkitOptionWithValue(std::string_view argument) {
    if (!argument.starts_with('-')) {
        return false;
    }
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    return std::ranges::find(toolkitOptionsWithValue, argument) != toolkitOptionsWithValue.end();
}

Url urlOf(const std::string& argument, const Path& workingFolder, const FileSystem& files) {
    const Path path = workingFolder / argument;
    if (const auto url = Url::parse(argument); url && !url->scheme.empty() && !files.typeOf(path)) {
        return *url;
    }
    // The folder is resolved because ".." after a link does not lead where the text suggests.
    const Path file = standardized(files.resolved(parentFolder(path)) / lastComponent(path));
    return Url::fromPath(file, files.isFolder(file) ? Url::Kind::folder : Url::Kind::file);
}

bool unregister(platform::RegisteredService& service, std::string_view name, const platform::Logger& log) {
    using enum platform::ServiceStatus;
    try {
        if (const auto status = service.status(); status == enabled || status == requiresApproval) {
            service.unregisterService();
        }
        return true;
    } catch (const platform::ServiceError& error) {
        log.error("unregister failed service={} error={}", platform::Public(name), platform::Private{error.what()});
        return false;
    }
}

} // namespace

CommandLine CommandLine::parse(std::span<const std::string> arguments, const Path& workingFolder,
                               const FileSystem& files) {
    CommandLine commandLine;
    bool takesSwitches = true;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        if (takesSwitches && *argument == "--") {
            takesSwitches = false;
        } else if (takesSwitches && isToolkitOptionWithValue(*argument)) {
            // Neither is ours, nor handed to the toolkit: its display must stay the one that the platform layer uses.
            if (std::next(argument) != arguments.end()) {
                ++argument;
            }
        } else if (takesSwitches && argument->starts_with('-')) {
            commandLine.switches.push_back(*argument);
        } else if (!argument->empty()) {
            commandLine.urls.push_back(urlOf(*argument, workingFolder, files));
        }
    }
    return commandLine;
}

bool CommandLine::has(std::string_view name) const {
    return std::ranges::find(switches, name) != switches.end();
}

int unregisterServices(platform::RegisteredService& daemon, platform::RegisteredService& loginItem,
                       const platform::Logger& log) {
    unregister(daemon, "daemon", log);
    return unregister(loginItem, "loginItem", log) ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace parvex::app
