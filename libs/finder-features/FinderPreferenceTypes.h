#pragma once

#include "libs/foundation/Enum.h"

#include <string>
#include <vector>

namespace parvex::finder {

enum class FinderMenuIconStyle { none, simple, original };

constexpr auto rawValues(FinderMenuIconStyle) {
    using enum FinderMenuIconStyle;
    return std::to_array<RawValue<FinderMenuIconStyle>>({{none, "none"}, {simple, "simple"}, {original, "original"}});
}

enum class FinderTerminalOpenMode { window, tab };

constexpr auto rawValues(FinderTerminalOpenMode) {
    using enum FinderTerminalOpenMode;
    return std::to_array<RawValue<FinderTerminalOpenMode>>({{window, "window"}, {tab, "tab"}});
}

enum class FinderMenuBarQuickAction { openDefaultTerminal, openDefaultEditor, copyPath };

constexpr auto rawValues(FinderMenuBarQuickAction) {
    using enum FinderMenuBarQuickAction;
    return std::to_array<RawValue<FinderMenuBarQuickAction>>({
        {openDefaultTerminal, "openDefaultTerminal"},
        {openDefaultEditor, "openDefaultEditor"},
        {copyPath, "copyPath"},
    });
}

/// The fixed items of earlier versions. Their list is kept beside the actions, and neither follows the other.
enum class FinderContextMenuItemIdentifier {
    newFile,
    copyPath,
    addToSecurePocket,
    createSecurePocketLink,
    saveEncryptedPocketPackage,
    openDefaultEditor,
    openDefaultTerminal,
    openCodex,
    openClaude,
    openVisualStudioCode,
};

constexpr auto rawValues(FinderContextMenuItemIdentifier) {
    using enum FinderContextMenuItemIdentifier;
    return std::to_array<RawValue<FinderContextMenuItemIdentifier>>({
        {newFile, "newFile"},
        {copyPath, "copyPath"},
        {addToSecurePocket, "addToSecurePocket"},
        {createSecurePocketLink, "createSecurePocketLink"},
        {saveEncryptedPocketPackage, "saveEncryptedPocketPackage"},
        {openDefaultEditor, "openDefaultEditor"},
        {openDefaultTerminal, "openDefaultTerminal"},
        {openCodex, "openCodex"},
        {openClaude, "openClaude"},
        {openVisualStudioCode, "openVisualStudioCode"},
    });
}

struct FinderCustomMenuSettings {
    std::vector<std::string> appIdentifiers; ///< in menu order
    bool usesCustomMenuForContext = false;
    bool usesCustomMenuForToolbar = false;

    bool operator==(const FinderCustomMenuSettings&) const = default;
};

/// The keys of the sixteen preferences in a domain of defaults.
struct FinderPreferenceKeys {
    static constexpr std::string_view contextMenuFeatureEnabled = "FinderFeatures.ContextMenuFeatureEnabled";
    static constexpr std::string_view showsTargetFolderInMenuTitles = "FinderFeatures.ShowsTargetFolderInMenuTitles";
    static constexpr std::string_view defaultTerminalIdentifier = "FinderFeatures.DefaultTerminalIdentifier";
    static constexpr std::string_view defaultEditorIdentifier = "FinderFeatures.DefaultEditorIdentifier";
    static constexpr std::string_view copyPathEscaping = "FinderFeatures.CopyPathEscaping";
    static constexpr std::string_view contextMenuItemIdentifiers = "FinderFeatures.ContextMenuItemIdentifiers";
    static constexpr std::string_view contextMenuActions = "FinderFeatures.ContextMenuActions";
    static constexpr std::string_view menuIconStyle = "FinderFeatures.MenuIconStyle";
    static constexpr std::string_view iTermOpenMode = "FinderFeatures.ITermOpenMode";
    static constexpr std::string_view customMenuAppIdentifiers = "FinderFeatures.CustomMenuAppIdentifiers";
    static constexpr std::string_view customAppDefinitions = "FinderFeatures.CustomAppDefinitions";
    static constexpr std::string_view commandTemplateOverrides = "FinderFeatures.CommandTemplateOverrides";
    static constexpr std::string_view usesCustomMenuForContext = "FinderFeatures.UsesCustomMenuForContext";
    static constexpr std::string_view usesCustomMenuForToolbar = "FinderFeatures.UsesCustomMenuForToolbar";
    static constexpr std::string_view menuBarQuickActionEnabled = "FinderFeatures.MenuBarQuickActionEnabled";
    static constexpr std::string_view menuBarQuickAction = "FinderFeatures.MenuBarQuickAction";
};

} // namespace parvex::finder
