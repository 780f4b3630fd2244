#pragma once

#include "ParvexPro/displays/KeyCatcherWindows.h"
#include "platform/api/Scheduler.h"

namespace parvex::displays {

/// Takes the key that ends a dim, so that it is not typed into a window that the user cannot see.
class TemporaryDimKeyCatcher {
public:
    TemporaryDimKeyCatcher(KeyCatcherWindows& windows, platform::Scheduler& scheduler)
        : windows_(windows), scheduler_(scheduler) {}
    ~TemporaryDimKeyCatcher() { windows_.hide(); }

    /// The action runs once, after the key's event has been delivered and the windows are gone.
    void show(const std::vector<Rect>& displayBounds, const platform::Task& restoreAction);
    void hide(std::string reason);

    [[nodiscard]] std::string catcherDescription() const;

private:
    KeyCatcherWindows& windows_;
    platform::Scheduler& scheduler_;
    std::size_t windowCount_ = 0;
    std::string hideReason_ = "none";
    std::string_view windowLevelDescription_ = "none";
    platform::Timer lowering_;
    platform::Timer pendingRestore_;
};

} // namespace parvex::displays
