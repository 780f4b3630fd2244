#include "ParvexPro/CindralApp/FirstLaunchPermissions.h"

#include <utility>

namespace parvex::app {
namespace {

constexpr std::string_view didRunKey = "parvexPro.didRunFirstLaunchPermissionsSetup";
constexpr Seconds firstDelay = 1.5s;
constexpr Seconds recheckInterval = 1s;
constexpr int maximumRechecks = 12;

} // namespace

FirstLaunchPermissions::FirstLaunchPermissions(platform::Queue& mainQueue, platform::Defaults& defaults,
                                               const platform::Permissions& permissions, platform::Logger log,
                                               std::function<void()> show)
    : mainQueue_(mainQueue),
      defaults_(defaults),
      permissions_(permissions),
      log_(std::move(log)),
      show_(std::move(show)) {}

void FirstLaunchPermissions::start() {
    if (!defaults_.storedBool(didRunKey).value_or(false)) {
        timer_ = mainQueue_.after(firstDelay, [this] { showOrWait(maximumRechecks); });
    }
}

void FirstLaunchPermissions::cancel() {
    timer_.reset();
    isDue_ = false;
}

void FirstLaunchPermissions::menuDidClose() {
    isMenuOpen_ = false;
    if (std::exchange(isDue_, false)) {
        // After the chosen row has done its work, which runs once the menu has gone.
        timer_ = mainQueue_.after(Seconds{0}, [this] { showOrWait(0); });
    }
}

void FirstLaunchPermissions::showOrWait(int remainingChecks) {
    if (remainingChecks > 0 && permissions_.isPromptPending()) {
        timer_ = mainQueue_.after(recheckInterval, [this, remainingChecks] { showOrWait(remainingChecks - 1); });
        return;
    }
    if (isMenuOpen_) {
        isDue_ = true;
        log_.debug("first launch permissions wait for the menu to close");
        return;
    }
    show();
}

void FirstLaunchPermissions::show() {
    defaults_.set(didRunKey, true);
    show_();
}

} // namespace parvex::app
