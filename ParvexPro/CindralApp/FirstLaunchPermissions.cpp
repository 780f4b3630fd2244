#include "ParvexPro/CindralApp/FirstLaunchPermissions.h"

namespace parvex::app {
namespace {

constexpr std::string_view didRunKey = "parvexPro.didRunFirstLaunchPermissionsSetup";
constexpr Seconds firstDelay = 1.5s;
constexpr Seconds recheckInterval = 1s;
constexpr int maximumRechecks = 12;

} // namespace

FirstLaunchPermissions::FirstLaunchPermissions(platform::Queue& mainQueue, platform::Defaults& defaults,
                                               const platform::Permissions& permissions, std::function<void()> show)
    : mainQueue_(mainQueue), defaults_(defaults), permissions_(permissions), show_(std::move(show)) {}

void FirstLaunchPermissions::start() {
    if (!defaults_.storedBool(didRunKey).value_or(false)) {
        timer_ = mainQueue_.after(firstDelay, [this] { showOrWait(maximumRechecks); });
    }
}

void FirstLaunchPermissions::showOrWait(int remainingChecks) {
    if (remainingChecks > 0 && permissions_.isPromptPending()) {
        timer_ = mainQueue_.after(recheckInterval, [this, remainingChecks] { showOrWait(remainingChecks - 1); });
        return;
    }
    defaults_.set(didRunKey, true);
    show_();
}

} // namespace parvex::app
