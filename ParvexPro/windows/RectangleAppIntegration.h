#pragma once

#include "platform/api/Dialogs.h"
#include "platform/api/Processes.h"
#include "platform/api/Scheduler.h"
#include "platform/api/Workspace.h"

namespace parvex::windows {

struct RunningRectangleApps {
    std::vector<platform::RunningApplication> applications;
    std::vector<std::string> names; ///< each edition once

    /// The finished text, naming the editions that run wherever it says "Rectangle".
    [[nodiscard]] std::string named(std::string_view text) const;
};

/// Finds and removes the Rectangle window managers, which bind the same keys and move the same windows as we do.
/// Main thread only.
class RectangleAppIntegration {
public:
    RectangleAppIntegration(platform::Workspace& workspace, platform::Processes& processes,
                            platform::Scheduler& scheduler, platform::Dialogs& dialogs, std::string appDisplayName)
        : workspace_(workspace),
          processes_(processes),
          scheduler_(scheduler),
          dialogs_(dialogs),
          appDisplayName_(std::move(appDisplayName)) {}

    [[nodiscard]] RunningRectangleApps runningRectangleApps() const;
    /// Blocks for some seconds at worst, and reports to the user. True when none of them runs any more.
    bool quitRectangleAndRemoveLoginItems(const RunningRectangleApps& running);

private:
    struct OsascriptResult {
        bool succeeded = false;
        std::int64_t removedCount = 0;
        std::optional<std::string> errorText;
    };

    [[nodiscard]] bool terminateApps(const std::vector<platform::RunningApplication>& applications);
    [[nodiscard]] bool waitUntil(const std::function<bool()>& condition, Seconds limit);
    [[nodiscard]] OsascriptResult runOsascript();
    void reportLoginItems(const OsascriptResult& result, const RunningRectangleApps& running);
    platform::AlertAnswer reportFailure(const std::string& message, const RunningRectangleApps& running,
                                        std::vector<std::string> buttons = {});

    platform::Workspace& workspace_;
    platform::Processes& processes_;
    platform::Scheduler& scheduler_;
    platform::Dialogs& dialogs_;
    std::string appDisplayName_;
};

} // namespace parvex::windows
