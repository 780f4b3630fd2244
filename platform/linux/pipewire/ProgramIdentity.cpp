#include "platform/linux/pipewire/ProgramIdentity.h"

namespace parvex::platform {

namespace {

/// Set by the server for a program in a sandbox, which cannot name itself otherwise.
constexpr std::string_view sandboxIDKey = "pipewire.access.portal.app_id";
constexpr std::string_view applicationIDKey = "application.id";
constexpr std::string_view applicationNameKey = "application.name";
constexpr std::string_view binaryKey = "application.process.binary";

std::optional<std::string> valueOf(const ProgramProperties& properties, std::string_view key) {
    const auto found = properties.find(key);
    return found != properties.end() && !found->second.empty() ? std::optional(found->second) : std::nullopt;
}

} // namespace

ProgramProperties identifyingProperties(const ProgramProperties& properties) {
    ProgramProperties identifying;
    for (const std::string_view key : {sandboxIDKey, applicationIDKey, applicationNameKey, binaryKey}) {
        if (const auto value = valueOf(properties, key)) {
            identifying.emplace(key, *value);
        }
    }
    return identifying;
}

ProgramIdentity identifyProgram(const Workspace& workspace, int pid, const ProgramProperties& properties) {
    for (const std::string_view key : {sandboxIDKey, applicationIDKey}) {
        const auto identifier = valueOf(properties, key);
        const auto paths = identifier ? workspace.applicationPaths(*identifier) : std::vector<Path>();
        if (const auto application = paths.empty() ? std::nullopt : workspace.applicationAt(paths.front());
            application && application->bundleIdentifier) {
            return {application->bundleIdentifier, application->name};
        }
    }
    if (const auto running = workspace.runningApplication(pid); running && running->bundleIdentifier) {
        return {running->bundleIdentifier, running->name};
    }
    // The name of the program stands in for the identifier of an application that has no desktop entry.
    const auto program = valueOf(properties, binaryKey);
    const auto name = valueOf(properties, applicationNameKey);
    return {program, name ? name : program};
}

} // namespace parvex::platform
