#pragma once

#include "libs/finder-features/FinderFeaturePreferenceSnapshot.h"
#include "libs/finder-features/FinderPreferenceLookup.h"
#include "libs/finder-features/PreferenceCleaning.h"
#include "platform/api/SystemLog.h"

namespace parvex::finder {

/// The sixteen Finder preferences, as the application and the extension both see them. A getter asks the sources
/// afresh and cleans what it finds; nothing here fails. The extension learns of a change only after
/// `mirrorReadableValuesToMirroredDefaults`. One thread at a time.
class FinderFeaturePreferences {
public:
    FinderFeaturePreferences(const FileSystem& files, platform::SystemLog& log, FinderPreferenceSources sources);

    [[nodiscard]] bool contextMenuFeatureEnabled() const;
    void setContextMenuFeatureEnabled(bool isEnabled);
    [[nodiscard]] bool showsTargetFolderInMenuTitles() const;
    void setShowsTargetFolderInMenuTitles(bool shows);
    [[nodiscard]] FinderCopyPathEscaping copyPathEscaping() const;
    void setCopyPathEscaping(FinderCopyPathEscaping escaping);
    [[nodiscard]] FinderMenuIconStyle menuIconStyle() const;
    void setMenuIconStyle(FinderMenuIconStyle style);
    [[nodiscard]] FinderTerminalOpenMode iTermOpenMode() const;
    void setITermOpenMode(FinderTerminalOpenMode mode);
    [[nodiscard]] bool menuBarQuickActionEnabled() const;
    void setMenuBarQuickActionEnabled(bool isEnabled);
    [[nodiscard]] FinderMenuBarQuickAction menuBarQuickAction() const;
    void setMenuBarQuickAction(FinderMenuBarQuickAction action);

    /// An identifier that names no known application reads as the default.
    [[nodiscard]] std::string defaultTerminalIdentifier() const;
    void setDefaultTerminalIdentifier(std::string_view identifier);
    [[nodiscard]] std::string defaultEditorIdentifier() const;
    void setDefaultEditorIdentifier(std::string_view identifier);
    /// These two are always rows of the catalogue, also when the identifier names a custom application.
    [[nodiscard]] SupportedFinderApp defaultTerminal() const;
    [[nodiscard]] SupportedFinderApp defaultEditor() const;

    [[nodiscard]] std::vector<std::string> contextMenuItemIdentifiers() const;
    void setContextMenuItemIdentifiers(const std::vector<std::string>& identifiers);
    [[nodiscard]] std::vector<FinderContextMenuItemIdentifier> contextMenuItems() const;
    void setContextMenuItems(const std::vector<FinderContextMenuItemIdentifier>& items);

    [[nodiscard]] std::vector<FinderContextMenuAction> contextMenuActions() const;
    /// An action for an unknown application is dropped, so write a new definition first.
    void setContextMenuActions(const std::vector<FinderContextMenuAction>& actions);
    [[nodiscard]] std::vector<FinderContextMenuAction> enabledContextMenuActions() const;
    [[nodiscard]] std::optional<FinderContextMenuAction> contextMenuAction(std::string_view id) const;

    [[nodiscard]] std::vector<SupportedFinderApp> customAppDefinitions() const;
    /// Applications that are gone leave the custom menu too.
    void setCustomAppDefinitions(const std::vector<SupportedFinderApp>& definitions);
    /// A row of the catalogue, else a custom definition.
    [[nodiscard]] std::optional<SupportedFinderApp> app(std::string_view identifier) const;

    [[nodiscard]] std::vector<std::string> customMenuAppIdentifiers() const;
    void setCustomMenuAppIdentifiers(const std::vector<std::string>& identifiers);
    [[nodiscard]] std::vector<SupportedFinderApp> customMenuApps() const;
    [[nodiscard]] bool usesCustomMenuForContext() const;
    void setUsesCustomMenuForContext(bool uses);
    [[nodiscard]] bool usesCustomMenuForToolbar() const;
    void setUsesCustomMenuForToolbar(bool uses);
    [[nodiscard]] FinderCustomMenuSettings customMenuSettings() const;
    void setCustomMenuSettings(const FinderCustomMenuSettings& settings);

    [[nodiscard]] CommandTemplateOverrides commandTemplateOverrides() const;
    void setCommandTemplateOverrides(const CommandTemplateOverrides& overrides);
    [[nodiscard]] std::optional<std::string> commandTemplateOverride(const SupportedFinderApp& app) const;
    /// Nothing, an unusable template or the built-in one removes the override.
    void setCommandTemplateOverride(const std::optional<std::string>& commandTemplate, const SupportedFinderApp& app);
    /// The override, else the application's own.
    [[nodiscard]] std::optional<std::string> commandTemplate(const SupportedFinderApp& app) const;

    /// What every getter would answer now, with each stored list decoded once.
    [[nodiscard]] FinderFeaturePreferenceSnapshot makeSnapshot() const;

    /// Asks every domain; true when all of them succeeded.
    bool synchronize();
    /// Brings the mirrored domains and snapshot files up to date. A file that cannot be written is logged.
    void mirrorReadableValuesToMirroredDefaults();

private:
    [[nodiscard]] std::string resolvedAppIdentifier(std::string_view key, std::string_view fallback,
                                                    CustomApps customApps) const;
    [[nodiscard]] std::vector<FinderContextMenuAction> contextMenuActions(CustomApps customApps) const;
    [[nodiscard]] std::vector<std::string> customMenuAppIdentifiers(CustomApps customApps) const;
    void writeValue(const Value& value, std::string_view key);
    void writeJson(const Value& value, std::string_view key);
    void mirrorSnapshot(const FinderFeaturePreferenceSnapshot& snapshot, const Path& file);

    const FileSystem& files_;
    platform::Logger log_;
    FinderPreferenceLookup lookup_;
};

} // namespace parvex::finder
