#pragma once

#include "platform/api/Notifications.h"
#include "platform/api/Scheduler.h"

namespace parvex::platform {

/// Announcements that arrive by way of the main queue. A test plays another process by calling `post` itself.
class SimulatedDistributedNotifications final : public DistributedNotifications {
public:
    explicit SimulatedDistributedNotifications(Queue& mainQueue) : mainQueue_(mainQueue) {}

    Subscription observe(std::string_view name, std::function<void()> handler) override {
        return observers_.observe(name, std::move(handler));
    }

    void post(std::string_view name) override {
        posted.emplace_back(name);
        mainQueue_.post(lifetime_.guard([this, name = std::string(name)] { observers_.post(name); }));
    }

    std::vector<std::string> posted;

private:
    Queue& mainQueue_;
    NotificationCenter observers_;
    Lifetime lifetime_;
};

} // namespace parvex::platform
