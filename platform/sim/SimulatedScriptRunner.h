#pragma once

#include "platform/api/ScriptRunner.h"

namespace parvex::platform {

/// Answers every script with what the test has set.
class SimulatedScriptRunner final : public ScriptRunner {
public:
    [[nodiscard]] ScriptResult run(std::string_view source) override {
        sources.emplace_back(source);
        return result;
    }

    ScriptResult result;
    std::vector<std::string> sources;
};

} // namespace parvex::platform
