#pragma once

#include "libs/finder-features/FinderContextMenuAction.h"
#include "libs/finder-features/FinderPathFormatter.h"
#include "libs/finder-features/FinderPreferenceTypes.h"
#include "libs/finder-features/SupportedFinderApps.h"

namespace parvex::finder {

/// What each preference is while nothing usable is stored. There are no custom applications and no overrides.
struct FinderFeaturePreferenceDefaults {
    static constexpr bool contextMenuFeatureEnabled = true;
    static constexpr bool showsTargetFolderInMenuTitles = true;
    static constexpr std::string_view defaultTerminalIdentifier = SupportedFinderApps::terminal.identifier;
    static constexpr std::string_view defaultEditorIdentifier = SupportedFinderApps::textEdit.identifier;
    static constexpr auto copyPathEscaping = FinderCopyPathEscaping::none;
    static constexpr auto menuIconStyle = FinderMenuIconStyle::none;
    static constexpr auto iTermOpenMode = FinderTerminalOpenMode::window;
    static constexpr bool usesCustomMenuForContext = false;
    static constexpr bool usesCustomMenuForToolbar = false;
    static constexpr bool menuBarQuickActionEnabled = false;
    static constexpr auto menuBarQuickAction = FinderMenuBarQuickAction::openDefaultTerminal;

    [[nodiscard]] static const std::vector<std::string>& contextMenuItemIdentifiers();
    [[nodiscard]] static const std::vector<FinderContextMenuAction>& contextMenuActions();
    [[nodiscard]] static const std::vector<std::string>& customMenuAppIdentifiers();

    /// The English title of the built-in action of that kind; "Open in App" for `openApp`.
    [[nodiscard]] static std::string_view title(FinderContextMenuActionKind::Case type);
};

} // namespace parvex::finder
