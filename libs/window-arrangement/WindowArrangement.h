#pragma once

#include "libs/foundation/Enum.h"

#include <vector>

namespace parvex::windows {

/// The places that a window can be put in, in the order of the menu and of the hot-key numbers.
enum class WindowArrangement {
    leftHalf,
    rightHalf,
    topHalf,
    bottomHalf,
    topLeft,
    topCenter,
    topRight,
    bottomLeft,
    bottomCenter,
    bottomRight,
    maximize,
    center,
    restore,
};

constexpr auto rawValues(WindowArrangement) {
    struct Row {
        WindowArrangement value;
        std::string_view text;
        std::string_view title;
        std::string_view symbolName;
    };
    using enum WindowArrangement;
    return std::to_array<Row>({
        {leftHalf, "leftHalf", "Left Half", "rectangle.lefthalf.inset.filled"},
        {rightHalf, "rightHalf", "Right Half", "rectangle.righthalf.inset.filled"},
        {topHalf, "topHalf", "Top Half", "rectangle.tophalf.inset.filled"},
        {bottomHalf, "bottomHalf", "Bottom Half", "rectangle.bottomhalf.inset.filled"},
        {topLeft, "topLeft", "Top Left", "rectangle.inset.topleft.filled"},
        {topCenter, "topCenter", "Top Center", "rectangle.tophalf.inset.filled"},
        {topRight, "topRight", "Top Right", "rectangle.inset.topright.filled"},
        {bottomLeft, "bottomLeft", "Bottom Left", "rectangle.inset.bottomleft.filled"},
        {bottomCenter, "bottomCenter", "Bottom Center", "rectangle.bottomhalf.inset.filled"},
        {bottomRight, "bottomRight", "Bottom Right", "rectangle.inset.bottomright.filled"},
        {maximize, "maximize", "Maximize", "rectangle.fill"},
        {center, "center", "Center", "rectangle.center.inset.filled"},
        {restore, "restore", "Restore", "arrow.uturn.backward"},
    });
}

/// In English.
[[nodiscard]] std::string_view title(WindowArrangement arrangement);
[[nodiscard]] std::string_view symbolName(WindowArrangement arrangement);

[[nodiscard]] constexpr bool isRestore(WindowArrangement arrangement) {
    return arrangement == WindowArrangement::restore;
}

/// Those that put a window at a computed place.
[[nodiscard]] std::vector<WindowArrangement> focusableCases();

} // namespace parvex::windows
