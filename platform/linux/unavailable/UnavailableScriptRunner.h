#pragma once

#include "platform/api/ScriptRunner.h"

namespace parvex::platform {

/// Linux has no AppleScript.
class UnavailableScriptRunner final : public ScriptRunner {
public:
    [[nodiscard]] ScriptResult run(std::string_view /*source*/) override {
        return {.ending = ScriptResult::Ending::notCreated};
    }
};

} // namespace parvex::platform
