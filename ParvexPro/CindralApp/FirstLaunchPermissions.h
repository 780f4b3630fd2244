#pragma once

#include "platform/api/Defaults.h"
#include "platform/api/Permissions.h"
#include "platform/api/Scheduler.h"

namespace parvex::app {

/// Shows the App Permissions window shortly after the first launch, giving way to the system's own prompts for a
/// while. A launch that ends before the window was shown does not count.
class FirstLaunchPermissions {
public:
    FirstLaunchPermissions(platform::Queue& mainQueue, platform::Defaults& defaults,
                           const platform::Permissions& permissions, std::function<void()> show);

    void start();
    void cancel() { timer_.reset(); }

private:
    void showOrWait(int remainingChecks);

    platform::Queue& mainQueue_;
    platform::Defaults& defaults_;
    const platform::Permissions& permissions_;
    std::function<void()> show_;
    platform::Timer timer_;
};

} // namespace parvex::app
