#pragma once

#include "libs/foundation/Lifetime.h"

#include <optional>
#include <vector>

namespace parvex::platform {

/// A running application as the desktop shows it.
struct Application {
    int processIdentifier = 0;
    bool isRegular = true; ///< false for panels, tray programs and the like
    bool isHidden = false;
};

/// Which application is in front, and the changing of that. Main thread only. Changes arrive as `SystemEvent`s.
class Applications : public Interface {
public:
    [[nodiscard]] virtual std::vector<Application> all() const = 0;
    /// It may be this one.
    [[nodiscard]] virtual std::optional<Application> frontmost() const = 0;
    [[nodiscard]] virtual bool isRunning(int processIdentifier) const = 0;

    /// Brings it forward, also from being hidden.
    virtual void activate(int processIdentifier) = 0;
    /// Takes its windows off the screen until it is activated. They do not count as minimized.
    virtual bool hide(int processIdentifier) = 0;
};

} // namespace parvex::platform
