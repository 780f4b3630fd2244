#pragma once

#include "platform/api/Location.h"
#include "platform/api/Scheduler.h"

namespace parvex::platform {

/// Linux keeps the names of networks behind no permission.
class LinuxLocation final : public Location {
public:
    explicit LinuxLocation(Queue& mainQueue) : mainQueue_(mainQueue) {}

    [[nodiscard]] bool servicesEnabled() override { return true; }
    [[nodiscard]] LocationAuthorization authorizationStatus() override {
        return LocationAuthorization::authorizedAlways;
    }
    [[nodiscard]] bool isUpToTheUser() const override { return false; }
    Subscription requestAlwaysAuthorization() override { return {}; }

    Subscription observe(std::function<void(Event)> handler) override {
        return mainQueue_.after(0s, [handler = std::move(handler)] { handler(Event::authorizationDidChange); });
    }

private:
    Queue& mainQueue_;
};

} // namespace parvex::platform
