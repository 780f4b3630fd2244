#pragma once

#include "platform/api/Keys.h"

#include <set>

namespace parvex::platform {

/// Which keys are down, whatever application has the focus. Main thread only.
class KeyState : public Interface {
public:
    [[nodiscard]] virtual std::set<KeyCode> pressedKeyCodes() const = 0;
};

} // namespace parvex::platform
