#include "platform/linux/core/SettingsPrograms.h"

#include "libs/foundation/Text.h"

#include <algorithm>

namespace parvex::platform {
namespace {

struct Programs {
    std::string_view desktop;
    std::string_view settings;
    std::string_view appearance;
    std::string_view loginItems;
};

constexpr auto programTable = std::to_array<Programs>({
    {"GNOME", "gnome-control-center", "gnome-control-center background", "gnome-tweaks"},
    {"KDE", "systemsettings", "systemsettings kcm_lookandfeel", "systemsettings kcm_autostart"},
    {"LXDE", "", "lxappearance", "lxsession-edit"},
    {"LXQt", "lxqt-config", "lxqt-config-appearance", "lxqt-config-session"},
    {"MATE", "mate-control-center", "mate-appearance-properties", "mate-session-properties"},
    {"X-Cinnamon", "cinnamon-settings", "cinnamon-settings themes", "cinnamon-settings startup"},
    {"XFCE", "xfce4-settings-manager", "xfce4-appearance-settings", "xfce4-session-settings"},
});

std::string_view commandFor(const Url& url, const Programs& programs) {
    if (url.filePath() == "/System/Applications/System Settings.app") {
        return programs.settings;
    }
    if (!url.hasScheme("x-apple.systempreferences")) {
        return {};
    }
    if (url.path == "com.apple.Appearance-Settings.extension") {
        return programs.appearance;
    }
    return url.path == "com.apple.LoginItems-Settings.extension" ? programs.loginItems : std::string_view();
}

} // namespace

std::vector<std::string> settingsCommand(const Url& url, std::string_view desktopNames) {
    for (const std::string_view name : text::split(desktopNames, ':', text::EmptyPieces::drop)) {
        if (const auto programs = std::ranges::find(programTable, name, &Programs::desktop);
            programs != programTable.end()) {
            const auto words = text::split(commandFor(url, *programs), ' ', text::EmptyPieces::drop);
            return {words.begin(), words.end()};
        }
    }
    return {};
}

} // namespace parvex::platform
