#include "ParvexPro/input/ScrollFeatureController.h"

#include <algorithm>

namespace parvex::input {

namespace {

constexpr std::string_view requester = "scroll";

bool changesScrolling(const ScrollSettings& settings) {
    return std::ranges::any_of(settings.deviceProfiles, [](const auto& entry) { return !entry.second.isNeutral(); });
}

} // namespace

ScrollFeatureController::ScrollFeatureController(const InputServices& services, PointerDeviceRegistry& deviceRegistry)
    : permissions_(services.permissions),
      store_(services.defaults, services.notifications),
      deviceRegistry_(deviceRegistry),
      resolver_(deviceRegistry),
      tap_(services.inputEvents, services.thread,
           {.onScrollSenderID = std::bind_front(&PointerDeviceRegistry::noteActiveSender, &deviceRegistry),
            .profileForSenderID = std::bind_front(&ScrollProfileResolver::profileForSenderID, &resolver_)}),
      settings_(store_.load()) {
    observers_.push_back(store_.observe([this] { apply(); }));
    // The user may be coming back from granting the permission.
    observers_.push_back(
        services.systemEvents.observe(platform::SystemEvent::applicationDidActivate, [this] { apply(); }));
}

void ScrollFeatureController::apply() {
    if (isStopped_) {
        return;
    }
    settings_ = store_.load();
    resolver_.setProfiles(settings_.deviceProfiles);
    tap_.setClaims({.scrolling = changesScrolling(settings_)});

    const bool wantsTap = isActive();
    if (!wantsTap) {
        tap_.uninstallEventTap();
    }
    if (wantsTap || isSettingsWindowOpen_) {
        deviceRegistry_.addRequester(requester);
        deviceRegistry_.refreshDevices();
    } else {
        deviceRegistry_.removeRequester(requester);
    }
    if (wantsTap) {
        tap_.installEventTap();
    }
}

void ScrollFeatureController::stop() {
    isStopped_ = true;
    tap_.uninstallEventTap();
    deviceRegistry_.removeRequester(requester);
}

void ScrollFeatureController::setSettingsWindowIsOpen(bool isOpen) {
    isSettingsWindowOpen_ = isOpen;
    apply();
}

bool ScrollFeatureController::isActive() const {
    return settings_.isEnabled && permissions_.isGranted(platform::Permission::accessibility);
}

} // namespace parvex::input
