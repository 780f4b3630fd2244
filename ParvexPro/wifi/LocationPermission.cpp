#include "ParvexPro/wifi/LocationPermission.h"

namespace parvex::wifi {

namespace {

using Authorization = platform::LocationAuthorization;
using Event = platform::Location::Event;

constexpr Seconds locationServicesEnabledCacheDuration = 2s;
constexpr Seconds promptDuration = 30s;

struct StatusTexts {
    const char* logName;
    const char* limitation;
};

StatusTexts textsOf(Authorization status) {
    switch (status) {
    case Authorization::notDetermined: return {"notDetermined", "Location permission needed for Wi-Fi details"};
    case Authorization::restricted: return {"restricted", "Location permission is restricted"};
    case Authorization::denied: return {"denied", "Location permission denied for Wi-Fi details"};
    case Authorization::authorizedAlways: return {"authorizedAlways", "SSID unavailable; Wi-Fi may be disconnected"};
    default: return {"unknown", "Location permission status unknown"};
    }
}

} // namespace

void LocationPermission::refreshLocationServicesEnabled(Refresh refresh) {
    const Date now = context_.scheduler.now();
    if (refresh == Refresh::forced || !locationServicesEnabledRefreshedAt_ ||
        now - *locationServicesEnabledRefreshedAt_ >= locationServicesEnabledCacheDuration) {
        locationServicesEnabled_.set(location_.servicesEnabled());
        locationServicesEnabledRefreshedAt_ = now;
    }
    if (!locationManager_) {
        locationManager_ = location_.observe([this](Event event) {
            context_.scheduler.post(lifetime_.guard([this, event] {
                if (event == Event::authorizationDidChange) {
                    authorizationDidChange_();
                } else {
                    stopPrompt();
                }
            }));
        });
    }
    locationAuthorizationStatus_.set(location_.authorizationStatus());
}

void LocationPermission::requestLocationPermission() {
    refreshLocationServicesEnabled(Refresh::forced);
    if (!locationServicesEnabled_.get()) {
        context_.lastEventDescription.set("Location Services are off");
        context_.log.logEvent("location permission request skipped reason=\"location services off\"");
        return;
    }
    if (const Authorization status = locationAuthorizationStatus_.get(); status != Authorization::notDetermined) {
        context_.lastEventDescription.set(locationLimitationDetail());
        context_.log.logEvent("location permission request skipped status={}", textsOf(status).logName);
        return;
    }
    context_.lastEventDescription.set("Waiting for Location permission");
    context_.log.logEvent("requesting Location permission for Wi-Fi details");
    prompt_ = location_.requestAlwaysAuthorization();
    locationPermissionPromptKickStopTask_ = context_.scheduler.after(promptDuration, [this] {
        if (locationAuthorizationStatus_.get() == Authorization::notDetermined) {
            stopPrompt();
        }
    });
}

void LocationPermission::stopPrompt() {
    locationPermissionPromptKickStopTask_.reset();
    prompt_.reset();
}

LocationAccessState LocationPermission::locationAccessState() const {
    if (!locationServicesEnabled_.get()) {
        return LocationAccessState::unavailable;
    }
    switch (locationAuthorizationStatus_.get()) {
    case Authorization::notDetermined: return LocationAccessState::notDetermined;
    case Authorization::authorizedAlways: return LocationAccessState::authorized;
    default: return LocationAccessState::unavailable;
    }
}

std::string LocationPermission::locationLimitationDetail() const {
    return locationServicesEnabled_.get() ? textsOf(locationAuthorizationStatus_.get()).limitation
                                          : "Location Services are off; Wi-Fi details are limited";
}

} // namespace parvex::wifi
