#pragma once

#include "platform/api/Processes.h"

#include <map>

namespace parvex::platform {

/// Outside tools as scripts. One that was not installed fails to launch, like a missing program.
class SimulatedProcesses final : public Processes {
public:
    using Tool = std::function<ProcessResult(const Command&)>;

    [[nodiscard]] static ProcessResult exited(int status, std::string output = {}, std::string error = {});

    /// Streams are merged and cut afterwards, as the command asks. The tool may throw `LaunchError`.
    void install(const Path& executable, Tool tool);
    /// A tool that always ends in the same way.
    void install(const Path& executable, ProcessResult result = {});
    void uninstall(const Path& executable);

    /// The arguments of every attempt to run or launch that tool.
    [[nodiscard]] std::vector<std::vector<std::string>> argumentsOf(const Path& executable) const;

    [[nodiscard]] ProcessResult run(const Command& command) override;
    void launchDetached(const Path& executable, const std::vector<std::string>& arguments) override;
    /// Only an installed tool can run.
    [[nodiscard]] bool canRun(const Path& executable) const override { return tools_.contains(executable); }
    [[nodiscard]] int currentProcessIdentifier() const override { return processIdentifier; }
    [[nodiscard]] std::optional<std::string> environmentVariable(std::string_view name) const override;

    std::vector<Command> commands;         ///< every attempt, detached or not
    std::vector<Command> detachedCommands; ///< the detached ones among them
    int processIdentifier = 4242;
    std::map<std::string, std::string, std::less<>> environment;

private:
    std::map<Path, Tool> tools_;
};

} // namespace parvex::platform
