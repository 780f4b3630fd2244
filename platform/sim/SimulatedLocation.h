#pragma once

#include "platform/api/Location.h"
#include "platform/api/Scheduler.h"

namespace parvex::platform {

/// Location access is granted until the test says otherwise.
class SimulatedLocation final : public Location {
public:
    explicit SimulatedLocation(Queue& mainQueue) : mainQueue_(mainQueue) {}

    /// As when the user answers the prompt or changes the setting.
    void decide(LocationAuthorization decision) {
        authorization = decision;
        events_.emit(Event::authorizationDidChange);
    }

    void endUpdate() { events_.emit(Event::updateDidEnd); }

    [[nodiscard]] bool servicesEnabled() override {
        ++servicesQueryCount;
        return areServicesEnabled;
    }

    [[nodiscard]] LocationAuthorization authorizationStatus() override { return authorization; }
    [[nodiscard]] bool isUpToTheUser() const override { return isAskedOf; }

    Subscription observe(std::function<void(Event)> handler) override {
        mainQueue_.post(lifetime_.guard([this] { events_.emit(Event::authorizationDidChange); }));
        return events_.subscribe(std::move(handler));
    }

    Subscription requestAlwaysAuthorization() override {
        ++runningRequestCount;
        return Subscription([this] { --runningRequestCount; });
    }

    bool areServicesEnabled = true;
    bool isAskedOf = true;
    LocationAuthorization authorization = LocationAuthorization::authorizedAlways;
    int servicesQueryCount = 0;
    int runningRequestCount = 0;

private:
    Queue& mainQueue_;
    Signal<Event> events_;
    Lifetime lifetime_;
};

} // namespace parvex::platform
