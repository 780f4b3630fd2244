#include "platform/sim/SimulatedProcesses.h"

#include <cerrno>

namespace parvex::platform {

namespace {

void cut(CapturedStream& stream, std::size_t limit) {
    if (stream.bytes.size() > limit) {
        stream.bytes.resize(limit);
        stream.wasTruncated = true;
    }
}

} // namespace

ProcessResult SimulatedProcesses::exited(int status, std::string output, std::string error) {
    return {.status = status, .output = {std::move(output)}, .error = {std::move(error)}};
}

void SimulatedProcesses::install(const Path& executable, Tool tool) {
    tools_[executable] = std::move(tool);
}

void SimulatedProcesses::install(const Path& executable, ProcessResult result) {
    install(executable, [result = std::move(result)](const Command&) { return result; });
}

void SimulatedProcesses::uninstall(const Path& executable) {
    tools_.erase(executable);
}

std::vector<std::vector<std::string>> SimulatedProcesses::argumentsOf(const Path& executable) const {
    std::vector<std::vector<std::string>> arguments;
    for (const Command& command : commands) {
        if (command.executable == executable) {
            arguments.push_back(command.arguments);
        }
    }
    return arguments;
}

ProcessResult SimulatedProcesses::run(const Command& command) {
    commands.push_back(command);
    if (!tools_.contains(command.executable)) {
        throw LaunchError(command.executable, ENOENT);
    }
    // A copy, so that a tool may replace itself.
    ProcessResult result = Tool(tools_[command.executable])(command);
    if (command.mergesErrorIntoOutput) {
        result.output.bytes += std::exchange(result.error, {}).bytes;
    }
    cut(result.output, command.captureLimit);
    cut(result.error, command.captureLimit);
    return result;
}

void SimulatedProcesses::launchDetached(const Path& executable, const std::vector<std::string>& arguments) {
    const Command command{executable, arguments};
    detachedCommands.push_back(command);
    static_cast<void>(run(command));
}

std::optional<std::string> SimulatedProcesses::environmentVariable(std::string_view name) const {
    const auto found = environment.find(name);
    return found != environment.end() ? std::optional(found->second) : std::nullopt;
}

} // namespace parvex::platform
