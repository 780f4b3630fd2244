#pragma once

#include "platform/api/OpenedUrls.h"

#include <set>

namespace parvex::platform {

/// Both ends of the road that files and links take to a running application.
class SimulatedOpenedUrls final : public OpenedUrls {
public:
    struct Delivery {
        std::string bundleIdentifier;
        std::vector<Url> urls;

        bool operator==(const Delivery&) const = default;
    };

    /// Hands the URLs to this process at once, as when the user opens them with it.
    void send(const std::vector<Url>& urls) { arrived_.emit(urls); }
    [[nodiscard]] bool isReceiving() const { return arrived_.hasSubscribers(); }

    Subscription receive(Handler handler) override { return arrived_.subscribe(std::move(handler)); }

    [[nodiscard]] bool deliver(std::string_view bundleIdentifier, const std::vector<Url>& urls) override {
        if (!otherReceivers.contains(bundleIdentifier)) {
            return false;
        }
        deliveries.push_back({std::string(bundleIdentifier), urls});
        return true;
    }

    /// The bundle identifiers under which another process takes deliveries.
    std::set<std::string, std::less<>> otherReceivers;
    std::vector<Delivery> deliveries;

private:
    Signal<std::vector<Url>> arrived_;
};

} // namespace parvex::platform
