#pragma once

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Url.h"

class QMenu;

namespace parvex {
class LocalDiagnosticLog;
} // namespace parvex

namespace parvex::ui {

class MenuHoverTooltip;
enum class Tone;

/// The places of the status menu that features fill, from top to bottom. The shell draws the separators between
/// them and makes the Settings and Help submenus.
enum class MenuSection {
    status,
    displayAdjustments,
    displayModes,
    displayActions,
    windows,
    input,
    shortcuts,
    wifi,
    audio,
    finder,
    pocket,
    settingsSystem,   ///< in Settings, first
    settingsFeatures, ///< in Settings, before the shell's own rows
    help,             ///< in Help, before the shell's own rows
};

/// A row of the App Permissions window.
struct PermissionEntry {
    enum class State { granted, missing, unavailable };

    std::string title;
    std::string purpose;
    State state = State::missing;
    /// False where the desktop gives it to every program or to none, so that a granted one is no news.
    bool isUpToTheUser = true;
    std::string statusText;         ///< empty for the usual word of the state
    std::optional<Tone> statusTone; ///< else the usual colour of the state
    std::string buttonTitle;
    bool isButtonEnabled = true; ///< a disabled button shows what the user could do once the state allows it
    std::function<void()> action;
};

/// What a feature may ask of the application around it. Main thread only.
class Shell : public Interface {
public:
    enum class StatusIcon { unchanged, redraw };

    /// Refreshes every row once, 75 ms after the first of a burst of requests.
    virtual void requestMenuRefresh(std::string_view reason, StatusIcon icon) = 0;
    void requestMenuRefresh(std::string_view reason) { requestMenuRefresh(reason, StatusIcon::unchanged); }
    /// Refreshes every row at once.
    virtual void refreshMenuState() = 0;
    virtual void closeMenu() = 0;

    /// Opens the Accessibility settings and shows what to do there. Returns at once.
    virtual void openAccessibilitySettingsWithGuidance() = 0;
    /// Whether Accessibility is granted; when it is not, the user is asked, by the system the first time and through
    /// the guidance after that.
    virtual bool requestAccessibility() = 0;

    /// Ends the application, after the clean-up of every feature. Returns at once.
    virtual void quit(std::string reason) = 0;
    /// For the log lines of the clean-up: what `quit` was told, or "terminate" when the system ends us.
    [[nodiscard]] virtual std::string quitReason() const = 0;

    [[nodiscard]] virtual LocalDiagnosticLog& sharedDiagnosticLog() = 0;
    /// The one tool tip of the custom rows, so that only one is ever scheduled or shown.
    [[nodiscard]] virtual MenuHoverTooltip& menuHoverTooltip() = 0;
};

/// One feature as the shell sees it: it owns its controllers and windows and brings its own rows of the status menu.
/// Its constructor only wires things together; effects begin with `start`. Main thread only.
class Feature : public Interface {
public:
    virtual void start() {}
    /// The clean-up at quit. Called once, and only after `start`.
    virtual void stop() {}

    /// Called once for each section, before `start`; a feature appends the rows that it has there.
    virtual void buildMenu(MenuSection /*section*/, QMenu& /*menu*/) {}
    /// Makes the rows show the present state. It never changes that state.
    virtual void refreshMenu() {}
    virtual void menuWillOpen() {}
    virtual void menuDidClose() {}

    /// A file or link opened with the application; true when it was this feature's.
    virtual bool open(const Url& /*url*/) { return false; }

    /// Asked again whenever the App Permissions window refreshes.
    [[nodiscard]] virtual std::vector<PermissionEntry> permissionEntries() { return {}; }
    /// The symbol that the status item should show in place of the usual one.
    [[nodiscard]] virtual std::optional<std::string> statusSymbol() const { return std::nullopt; }
};

} // namespace parvex::ui
