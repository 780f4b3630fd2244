#pragma once

#include "ParvexPro/wifi/RoamContext.h"
#include "platform/api/Location.h"

namespace parvex::wifi {

enum class LocationAccessState { notDetermined, unavailable, authorized };

/// Follows and asks for the Location access that the names of networks need. The system is not touched before the
/// first refresh or request.
class LocationPermission {
public:
    /// The handler runs on its own turn of the main thread, before anything here has taken in the change.
    LocationPermission(RoamContext& context, platform::Location& location, std::function<void()> authorizationDidChange)
        : context_(context), location_(location), authorizationDidChange_(std::move(authorizationDidChange)) {}

    enum class Refresh { cached, forced };
    void refreshLocationServicesEnabled(Refresh refresh);
    void requestLocationPermission();
    /// Stops the updates that make the system show its prompt.
    void stopPrompt();

    /// From the last refresh; asks nothing.
    [[nodiscard]] LocationAccessState locationAccessState() const;
    [[nodiscard]] bool isAuthorized() const { return locationAccessState() == LocationAccessState::authorized; }
    [[nodiscard]] bool isUpToTheUser() const { return location_.isUpToTheUser(); }
    [[nodiscard]] std::string locationLimitationDetail() const;

    [[nodiscard]] const Published<bool>& locationServicesEnabled() const { return locationServicesEnabled_; }
    [[nodiscard]] const Published<platform::LocationAuthorization>& locationAuthorizationStatus() const {
        return locationAuthorizationStatus_;
    }

private:
    RoamContext& context_;
    platform::Location& location_;
    std::function<void()> authorizationDidChange_;

    Published<bool> locationServicesEnabled_{true};
    Published<platform::LocationAuthorization> locationAuthorizationStatus_{
        platform::LocationAuthorization::notDetermined};
    std::optional<Date> locationServicesEnabledRefreshedAt_;

    Subscription locationManager_;
    Subscription prompt_;
    platform::Timer locationPermissionPromptKickStopTask_;
    Lifetime lifetime_;
};

} // namespace parvex::wifi
