#pragma once

#include "libs/finder-features/FinderFeaturePreferenceDefaults.h"

namespace parvex::finder {

/// One value of every preference. As JSON it is how the extension learns them; whatever is missing or damaged there
/// reads as its default, field by field. Work that needs several preferences takes one snapshot and asks that.
struct FinderFeaturePreferenceSnapshot {
    using Defaults = FinderFeaturePreferenceDefaults;

    bool contextMenuFeatureEnabled = Defaults::contextMenuFeatureEnabled;
    bool showsTargetFolderInMenuTitles = Defaults::showsTargetFolderInMenuTitles;
    std::string defaultTerminalIdentifier{Defaults::defaultTerminalIdentifier};
    std::string defaultEditorIdentifier{Defaults::defaultEditorIdentifier};
    FinderCopyPathEscaping copyPathEscaping = Defaults::copyPathEscaping;
    std::vector<std::string> contextMenuItemIdentifiers = Defaults::contextMenuItemIdentifiers();
    std::vector<FinderContextMenuAction> contextMenuActions = Defaults::contextMenuActions();
    FinderMenuIconStyle menuIconStyle = Defaults::menuIconStyle;
    FinderTerminalOpenMode iTermOpenMode = Defaults::iTermOpenMode;
    std::vector<std::string> customMenuAppIdentifiers = Defaults::customMenuAppIdentifiers();
    std::vector<SupportedFinderApp> customAppDefinitions;
    CommandTemplateOverrides commandTemplateOverrides;
    bool usesCustomMenuForContext = Defaults::usesCustomMenuForContext;
    bool usesCustomMenuForToolbar = Defaults::usesCustomMenuForToolbar;
    bool menuBarQuickActionEnabled = Defaults::menuBarQuickActionEnabled;
    FinderMenuBarQuickAction menuBarQuickAction = Defaults::menuBarQuickAction;

    /// The sixteen keys, in the order of the fields.
    [[nodiscard]] static const std::vector<std::string_view>& keys();
    /// The field as a domain of defaults holds it under that key; nothing for another key, or when it does not encode.
    [[nodiscard]] std::optional<Value> storedValue(std::string_view key) const;

    /// A row of the catalogue, else a custom definition. The identifier is trimmed.
    [[nodiscard]] std::optional<SupportedFinderApp> app(std::string_view identifier) const;
    /// These two are always rows of the catalogue.
    [[nodiscard]] SupportedFinderApp defaultTerminal() const;
    [[nodiscard]] SupportedFinderApp defaultEditor() const;
    /// The application that an action of that kind opens.
    [[nodiscard]] std::optional<SupportedFinderApp> appOpenedBy(const FinderContextMenuActionKind& kind) const;
    [[nodiscard]] std::vector<FinderContextMenuAction> enabledContextMenuActions() const;

    [[nodiscard]] Value encoded() const;
    /// Throws `CodingError` only for a value that is no object.
    [[nodiscard]] static FinderFeaturePreferenceSnapshot decoded(const Value& value, const coding::Options& options);

    bool operator==(const FinderFeaturePreferenceSnapshot&) const = default;
};

} // namespace parvex::finder
