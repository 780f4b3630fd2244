#pragma once

#include "ParvexPro/windows/Desktop.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex {

inline void PrintTo(const Rect& rect, std::ostream* stream) {
    *stream << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
}

} // namespace parvex

namespace parvex::windows {

/// A simulated machine with one screen, whose usable area is (0, 25, 1440, 875) in window space.
class DesktopFixture : public testing::Test, public test::SimulatedMachine {
protected:
    static constexpr int editor = 100;
    static constexpr int browser = 200;
    static constexpr Rect loose{100, 120, 500, 400};

    [[nodiscard]] Rect frameOf(platform::Window window) { return desktop.state(window).frame; }

    Desktop access{permissions, screens, desktop, desktop, desktop, processes.processIdentifier};
};

} // namespace parvex::windows
