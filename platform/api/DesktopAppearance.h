#pragma once

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Signal.h"

#include <functional>

namespace parvex::platform {

enum class ColorScheme { noPreference, light, dark };

/// Whether the desktop asks applications for light or dark colours. Main thread only.
class DesktopAppearance : public Interface {
public:
    /// What is known so far: the desktop may be asked only once somebody observes, and answer later.
    [[nodiscard]] virtual ColorScheme colorScheme() const = 0;
    /// The handler runs whenever the answer changes, the first one included.
    virtual Subscription observe(std::function<void()> handler) = 0;
};

} // namespace parvex::platform
