#pragma once

#include "platform/api/Screens.h"

namespace parvex::platform {

/// One screen of 1440 by 900 points with a bar of 25 at its top, until the test says otherwise.
class SimulatedScreens final : public Screens {
public:
    [[nodiscard]] std::vector<Screen> all() const override { return screens; }

    std::vector<Screen> screens{{"Built-in Display", {0, 0, 1440, 900}, {0, 0, 1440, 875}, true}};
};

} // namespace parvex::platform
