#pragma once

#include "ParvexPro/input/DeviceProfiles.h"
#include "ParvexPro/input/PointerDeviceRegistry.h"

namespace parvex::input {

/// Finds the scroll profile for an event. Any thread.
class ScrollProfileResolver {
public:
    explicit ScrollProfileResolver(PointerDeviceRegistry& registry) : registry_(registry) {}

    void setProfiles(ProfilesByDevice<ScrollProfile> profiles);

    /// That of the sender; else that of the mouse in use; else the customized one, if there is just one.
    [[nodiscard]] std::optional<ScrollProfile> profileForSenderID(platform::SenderID sender) const;

private:
    [[nodiscard]] std::optional<ScrollProfile> profileOf(const SharedIdentifier& device) const;
    [[nodiscard]] std::optional<ScrollProfile> onlyCustomizedProfile() const;

    PointerDeviceRegistry& registry_;
    mutable std::mutex lock_;
    ProfilesByDevice<ScrollProfile> profiles_;
};

} // namespace parvex::input
