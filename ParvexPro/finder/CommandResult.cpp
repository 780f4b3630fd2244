#include "ParvexPro/finder/CommandResult.h"

namespace parvex::finder {

CommandResult runWithCappedOutput(platform::Processes& processes, const Path& executable,
                                  std::vector<std::string> arguments) {
    constexpr std::size_t keptBytes = 524'288;
    return processes.run({.executable = executable,
                          .arguments = std::move(arguments),
                          .captureLimit = keptBytes,
                          .mergesErrorIntoOutput = true});
}

} // namespace parvex::finder
