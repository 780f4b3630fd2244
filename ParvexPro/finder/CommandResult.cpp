#include "ParvexPro/finder/CommandResult.h"

namespace parvex::finder {

CommandResult CommandResult::from(const platform::ProcessResult& result) {
    return {.output = result.output.text(), .status = result.status, .ending = result.ending};
}

CommandResult runWithCappedOutput(platform::Processes& processes, const Path& executable,
                                  std::vector<std::string> arguments) {
    constexpr std::size_t keptBytes = 524'288;
    return CommandResult::from(processes.run({.executable = executable,
                                              .arguments = std::move(arguments),
                                              .captureLimit = keptBytes,
                                              .mergesErrorIntoOutput = true}));
}

} // namespace parvex::finder
