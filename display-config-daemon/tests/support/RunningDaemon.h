#pragma once

#include "libs/foundation/Path.h"
#include "platform/linux/core/DisplayConfigChannel.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

namespace parvex::test {

/// The real display-configuration daemon, working below `root`.
class RunningDaemon {
public:
    /// Returns once it listens. Its client is the test itself unless another program is named; `options` go to it as
    /// they are ("--user", "nobody").
    explicit RunningDaemon(const Path& root, const std::optional<Path>& client = std::nullopt,
                           const std::vector<std::string>& options = {});

    [[nodiscard]] Path socket() const { return folder_ / "socket"; }
    /// What it has logged so far, private values and all.
    [[nodiscard]] std::string log() const { return process_.log(); }
    [[nodiscard]] platform::display_config_channel::Connection connection() const {
        return platform::display_config_channel::Connection(socket());
    }

private:
    TemporaryFolder folder_;
    ChildProcess process_;
};

} // namespace parvex::test
