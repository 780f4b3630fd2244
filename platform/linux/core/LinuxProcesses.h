#pragma once

#include "platform/api/Bundle.h"
#include "platform/api/Processes.h"

namespace parvex::platform {

/// Real processes. The product's outside tools are stood in for by the programs in the application's Contents/Helpers.
class LinuxProcesses final : public Processes {
public:
    /// The bundle is the application's, or one inside it.
    explicit LinuxProcesses(const Bundle& bundle);

    /// A time-out also kills what the program has started.
    [[nodiscard]] ProcessResult run(const Command& command) override;
    void launchDetached(const Path& executable, const std::vector<std::string>& arguments) override;
    [[nodiscard]] bool canRun(const Path& executable) const override;
    [[nodiscard]] int currentProcessIdentifier() const override;
    [[nodiscard]] std::optional<std::string> environmentVariable(std::string_view name) const override;

private:
    [[nodiscard]] Path currentHelpers() const;

    Path helpers_;
};

} // namespace parvex::platform
