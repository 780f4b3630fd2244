#pragma once

#include "libs/foundation/Lifetime.h"

#include <string>
#include <string_view>
#include <vector>

namespace parvex::platform {

struct ScriptResult {
    enum class Ending { finished, failed, notCreated };

    Ending ending = Ending::finished;
    std::vector<std::string> texts; ///< the items of a list that the script returned, or its one text
    std::string message;            ///< for `failed`: the error's message, else a description of the whole error
};

/// Runs AppleScript inside the process.
class ScriptRunner : public Interface {
public:
    /// Blocks until the script has ended.
    [[nodiscard]] virtual ScriptResult run(std::string_view source) = 0;
};

} // namespace parvex::platform
