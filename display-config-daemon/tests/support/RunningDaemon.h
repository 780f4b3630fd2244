#pragma once

#include "libs/foundation/Path.h"
#include "platform/linux/core/DisplayConfigChannel.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

namespace parvex::test {

/// The real display-configuration daemon, working below `root`.
class RunningDaemon {
public:
    /// Returns once it listens. Its client is the test itself unless another program is named.
    explicit RunningDaemon(const Path& root, const std::optional<Path>& client = std::nullopt);

    [[nodiscard]] Path socket() const { return folder_ / "socket"; }
    [[nodiscard]] platform::display_config_channel::Connection connection() const {
        return platform::display_config_channel::Connection(socket());
    }

private:
    TemporaryFolder folder_;
    ChildProcess process_;
};

} // namespace parvex::test
