#pragma once

#include "ParvexPro/input/DeviceProfiles.h"
#include "ParvexPro/input/HostedTap.h"

namespace parvex::input {

/// What one axis of a scroll event becomes under the profile.
[[nodiscard]] platform::ScrollAxis rescaled(const platform::ScrollAxis& axis, const ScrollProfile& profile);

/// Rewrites each scroll event by the profile of the device that sent it.
class PointerScrollTap : public HostedTap {
public:
    /// Both run on the input event thread, in this order.
    struct Callbacks {
        std::function<void(platform::SenderID)> onScrollSenderID;
        std::function<std::optional<ScrollProfile>(platform::SenderID)> profileForSenderID;
    };

    PointerScrollTap(platform::InputEvents& events, InputEventThread& thread, Callbacks callbacks);
};

} // namespace parvex::input
