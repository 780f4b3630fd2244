#pragma once

#include "ParvexPro/finder/FinderServices.h"
#include "libs/finder-features/FinderAppInstallationDetector.h"
#include "libs/finder-features/FinderFeaturePreferences.h"

namespace parvex::finder {

/// What the Finder actions window shows of the menus' settings, and what changing them does. Every change is committed
/// at once, so that the extension's next menu has it. Main thread only.
class ParvexProFinderActionsWindowController {
public:
    /// An item of a pop-up. One without an identifier is a separator.
    struct AppChoice {
        std::string identifier;
        std::string title;
    };

    struct ActionRow {
        std::string id;
        std::string title;
        bool isEnabled = false;
        bool isUserDefined = false; ///< and so can be tested and removed
    };

    ParvexProFinderActionsWindowController(const FinderServices& services, FinderFeaturePreferences& preferences);

    [[nodiscard]] const FinderFeaturePreferences& preferences() const { return preferences_; }
    /// Takes in what other processes have changed.
    void synchronize() { preferences_.synchronize(); }
    /// The installed ones; then, when the chosen one is not installed, a separator and it. It searches the disk.
    [[nodiscard]] std::vector<AppChoice> appChoices(const std::vector<SupportedFinderApp>& apps,
                                                    std::string_view chosenIdentifier) const;
    /// An action whose application is not installed, which the file manager's menu leaves out, says so. It searches
    /// the disk.
    [[nodiscard]] std::vector<ActionRow> actionRows() const;

    void defaultTerminalChanged(std::string_view identifier);
    void defaultEditorChanged(std::string_view identifier);
    void copyPathEscapingChanged(bool isOn);
    void targetFolderTitlesChanged(bool isOn);
    /// By action id. Actions that are not named keep their state.
    void contextMenuActionChanged(const std::map<std::string, bool>& states);

    /// Asks for the application.
    void addAppAction();
    /// Asks for items, and opens them with the action's application itself, not through its command.
    void testContextMenuAction(std::string_view id);
    void removeContextMenuAction(std::string_view id);

    std::function<void()> onPreferencesChanged;

private:
    void commit();
    [[nodiscard]] FinderAppInstallationDetector installationDetector() const;
    [[nodiscard]] std::string contextMenuActionTitle(const FinderContextMenuAction& action) const;
    [[nodiscard]] std::optional<SupportedFinderApp> targetApp(const FinderContextMenuActionKind& kind) const;
    [[nodiscard]] SupportedFinderApp customAppDefinition(const Path& application) const;
    void addCustomAppAction(const Path& application);
    void runTestAction(const SupportedFinderApp& app, const std::vector<Path>& items);
    void showTestFailure(std::string_view message) const;

    const FinderServices services_;
    FinderFeaturePreferences& preferences_;
    Lifetime lifetime_;
};

} // namespace parvex::finder
