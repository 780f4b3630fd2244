#pragma once

#include "libs/foundation/Coding.h"

namespace parvex::test {

/// The variable that names the folder in which each probed program has its socket.
inline constexpr const char* probeFolderVariable = "PARVEX_PROBE_FOLDER";
/// When it is set, probed programs get a dark palette, as they would from a dark desktop theme.
inline constexpr const char* darkPaletteVariable = "PARVEX_PROBE_DARK_PALETTE";

/// Something that a Qt program has on screen, as a screen reader would be told of it.
struct Control {
    enum class Place { window, menu, tray };

    friend constexpr auto rawValues(Place) {
        return std::to_array<RawValue<Place>>(
            {{Place::window, "window"}, {Place::menu, "menu"}, {Place::tray, "tray"}});
    }

    Place place = Place::window;
    std::string windowTitle; ///< for a submenu, the title of its row
    std::string name;
    std::string value;
    bool isEnabled = true;
    bool isChecked = false;
    /// In pixels of the screen, from its top left.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Control&) const = default;

    static void members(auto& member) {
        member("place", &Control::place);
        member("windowTitle", &Control::windowTitle);
        member("name", &Control::name);
        member("value", &Control::value);
        member("isEnabled", &Control::isEnabled);
        member("isChecked", &Control::isChecked);
        member("x", &Control::x);
        member("y", &Control::y);
        member("width", &Control::width);
        member("height", &Control::height);
    }
};

} // namespace parvex::test
