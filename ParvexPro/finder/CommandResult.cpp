#include "ParvexPro/finder/CommandResult.h"

#include "libs/foundation/Text.h"

namespace parvex::finder {

CommandResult runWithCappedOutput(platform::Processes& processes, const Path& executable,
                                  std::vector<std::string> arguments) {
    constexpr std::size_t keptBytes = 524'288;
    auto result = processes.run({.executable = executable,
                                 .arguments = std::move(arguments),
                                 .captureLimit = keptBytes,
                                 .mergesErrorIntoOutput = true});
    return {text::isValidUtf8(result.output.bytes) ? std::move(result.output.bytes) : std::string(), result.status};
}

} // namespace parvex::finder
