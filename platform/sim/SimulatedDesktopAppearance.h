#pragma once

#include "libs/foundation/Signal.h"
#include "platform/api/DesktopAppearance.h"

namespace parvex::platform {

/// A desktop whose colour preference the test sets.
class SimulatedDesktopAppearance final : public DesktopAppearance {
public:
    /// Calls the observers before it returns, when the scheme changes.
    void set(ColorScheme scheme) {
        if (std::exchange(scheme_, scheme) != scheme) {
            changed_.emit();
        }
    }

    [[nodiscard]] ColorScheme colorScheme() const override { return scheme_; }
    Subscription observe(std::function<void()> handler) override { return changed_.subscribe(std::move(handler)); }

private:
    ColorScheme scheme_ = ColorScheme::noPreference;
    Signal<> changed_;
};

} // namespace parvex::platform
