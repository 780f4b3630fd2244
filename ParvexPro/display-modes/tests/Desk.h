#pragma once

#include "tests/support/SimulatedMachine.h"

namespace parvex::displays {

inline constexpr platform::DisplayId studio = 2;

/// A mode with `scale` pixels a point.
inline platform::DisplayMode listedMode(int width, int height, int scale = 1, double refreshRate = 60) {
    return {.width = width,
            .height = height,
            .pixelWidth = width * scale,
            .pixelHeight = height * scale,
            .refreshRate = refreshRate};
}

/// A 4K display that shows 1920x1080 in HiDPI at 60 Hz, with the pointer on it.
inline void connectStudioDisplay(test::SimulatedMachine& machine, platform::DisplayId display = studio) {
    platform::DisplayInfo& info = machine.displays.connect(display);
    info.name = "Studio";
    info.vendorId = 0x610;
    info.productId = 0xa050;
    info.serialNumber = 0;
    info.mode = listedMode(1920, 1080, 2);
    machine.displays.pointer = info.bounds.center();
    machine.displays.modeLists[display] = {
        listedMode(1920, 1080),      listedMode(1920, 1080, 2, 30), listedMode(1920, 1080, 2),
        listedMode(3840, 2160),      listedMode(3840, 2160, 1, 30), listedMode(1920, 1200, 2),
        listedMode(1366, 768, 1, 0),
    };
}

} // namespace parvex::displays
