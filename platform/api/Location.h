#pragma once

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Signal.h"

namespace parvex::platform {

enum class LocationAuthorization { notDetermined, restricted, denied, authorizedAlways, authorizedWhenInUse };

/// The permission that the names of Wi-Fi networks are kept behind. No position is ever read. Main thread only.
class Location : public Interface {
public:
    enum class Event {
        authorizationDidChange, ///< also sent once, soon, to each new observer
        updateDidEnd,           ///< with a position or with an error
    };

    [[nodiscard]] virtual bool servicesEnabled() = 0;
    [[nodiscard]] virtual LocationAuthorization authorizationStatus() = 0;
    /// False where the system keeps the names behind nothing, and so never asks the user.
    [[nodiscard]] virtual bool isUpToTheUser() const = 0;
    virtual Subscription observe(std::function<void(Event)> handler) = 0;

    /// Asks for lasting access. The system shows its prompt only while (the coarsest) updates run, so these do until
    /// the result is ended.
    virtual Subscription requestAlwaysAuthorization() = 0;
};

} // namespace parvex::platform
