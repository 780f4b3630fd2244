#pragma once

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Signal.h"

namespace parvex::platform {

enum class SystemEvent {
    willSleep,
    didWake,
    screensDidSleep,
    screensDidWake,
    screenParametersDidChange,
    applicationDidActivate, ///< any application, ours included
    applicationDidHide,
    applicationDidUnhide,
    applicationDidTerminate,
    activeSpaceDidChange,
    sessionDidBecomeActive,
    accessibilityDisplayOptionsDidChange,
};

/// What happens to the desktop as a whole. Main thread only.
class SystemEvents : public Interface {
public:
    virtual Subscription observe(SystemEvent event, std::function<void()> handler) = 0;
};

} // namespace parvex::platform
