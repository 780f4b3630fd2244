#pragma once

#include "platform/api/Defaults.h"
#include "platform/api/Permissions.h"
#include "platform/api/Scheduler.h"
#include "platform/api/SystemLog.h"

namespace parvex::app {

/// Shows the App Permissions window shortly after the first launch, giving way to the system's own prompts for a
/// while, and to the status menu: a window that opens takes the focus, which closes the menu under the user's pointer.
/// A launch that ends before the window was shown does not count. A debug line tells when the window waits.
class FirstLaunchPermissions {
public:
    FirstLaunchPermissions(platform::Queue& mainQueue, platform::Defaults& defaults,
                           const platform::Permissions& permissions, platform::Logger log, std::function<void()> show);

    void start();
    void cancel();
    void menuWillOpen() { isMenuOpen_ = true; }
    void menuDidClose();

private:
    void showOrWait(int remainingChecks);
    void show();

    platform::Queue& mainQueue_;
    platform::Defaults& defaults_;
    const platform::Permissions& permissions_;
    platform::Logger log_;
    std::function<void()> show_;
    platform::Timer timer_;
    bool isMenuOpen_ = false;
    bool isDue_ = false;
};

} // namespace parvex::app
