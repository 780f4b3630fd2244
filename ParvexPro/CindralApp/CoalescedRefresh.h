#pragma once

#include "ParvexPro/ui-kit/Feature.h"
#include "platform/api/Scheduler.h"

namespace parvex::app {

/// Turns a burst of refresh requests into one refresh, 75 ms after the first. Main thread only.
class CoalescedRefresh {
public:
    struct Request {
        std::string reason;
        ui::Shell::StatusIcon icon = ui::Shell::StatusIcon::unchanged;

        bool operator==(const Request&) const = default;
    };

    CoalescedRefresh(platform::Queue& mainQueue, std::function<void(const Request&)> refresh);

    void request(std::string_view reason, ui::Shell::StatusIcon icon);
    void cancel();

private:
    platform::Queue& mainQueue_;
    std::function<void(const Request&)> refresh_;
    std::optional<Request> pending_;
    platform::Timer timer_;
};

} // namespace parvex::app
