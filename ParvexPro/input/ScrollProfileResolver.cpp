#include "ParvexPro/input/ScrollProfileResolver.h"

namespace parvex::input {

void ScrollProfileResolver::setProfiles(ProfilesByDevice<ScrollProfile> profiles) {
    const std::scoped_lock lock(lock_);
    profiles_.swap(profiles);
}

std::optional<ScrollProfile> ScrollProfileResolver::profileForSenderID(platform::SenderID sender) const {
    if (const auto own = profileOf(registry_.deviceIdentifierForSenderID(sender))) {
        return own;
    }
    const auto recent = profileOf(registry_.recentScrollDeviceIdentifier());
    return recent ? recent : onlyCustomizedProfile();
}

std::optional<ScrollProfile> ScrollProfileResolver::profileOf(const SharedIdentifier& device) const {
    const std::scoped_lock lock(lock_);
    const auto found = device ? profiles_.find(*device) : profiles_.end();
    return found != profiles_.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<ScrollProfile> ScrollProfileResolver::onlyCustomizedProfile() const {
    const std::scoped_lock lock(lock_);
    std::optional<ScrollProfile> only;
    for (const auto& [identifier, profile] : profiles_) {
        if (!profile.isNeutral() && std::exchange(only, profile)) {
            return std::nullopt;
        }
    }
    return only;
}

} // namespace parvex::input
