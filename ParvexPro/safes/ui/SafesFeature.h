#pragma once

#include "ParvexPro/safes/SecureArchiveFinderCoordinator.h"
#include "ParvexPro/safes/ui/WidgetSafeWindows.h"
#include "ParvexPro/ui-kit/Feature.h"

namespace parvex::safes {

/// Takes the Safe files that are opened with the application. It has no rows in the menu.
class SafesFeature final : public ui::Feature {
public:
    SafesFeature(const platform::Machine& machine, ui::Shell& shell);

    void stop() override;
    bool open(const Url& url) override;

private:
    SecureArchiveFinderCoordinator::Services services_;
    WidgetSafeWindows windows_;
    std::optional<SecureArchiveFinderCoordinator> secureArchiveFinderCoordinator_; ///< made on first use
};

} // namespace parvex::safes
