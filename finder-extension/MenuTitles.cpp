#include "finder-extension/MenuTitles.h"

#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"

#include <fmt/format.h>

namespace parvex::finder {
namespace {

using Kind = FinderContextMenuActionKind::Case;

constexpr std::size_t longestWholeName = 40;
constexpr std::size_t charactersKeptAtEachEnd = 18;

std::optional<std::string> targetFolderDisplayName(const std::optional<FileUrl>& folder) {
    const std::string name = folder ? lastComponent(folder->path) : "";
    if (name.empty() || !text::isValidUtf8(name)) {
        return std::nullopt;
    }
    if (text::characterCount(name) <= longestWholeName) {
        return name;
    }
    return fmt::format("{}…{}", text::prefixCharacters(name, charactersKeptAtEachEnd),
                       text::suffixCharacters(name, charactersKeptAtEachEnd));
}

} // namespace

std::string menuItemTitle(const FinderContextMenuAction& action, const FinderFeaturePreferenceSnapshot& preferences,
                          const std::optional<FileUrl>& currentFolder) {
    const auto name = preferences.showsTargetFolderInMenuTitles ? targetFolderDisplayName(currentFolder) : std::nullopt;
    if (!name) {
        return plainMenuItemTitle(action, preferences);
    }
    switch (action.kind.type) {
    case Kind::newFile: return localizedFormat("New File in \"%@\"", *name);
    case Kind::newFolder: return localizedFormat("New Folder in \"%@\"", *name);
    case Kind::paste: return localizedFormat("Paste into \"%@\"", *name);
    case Kind::moveHere: return localizedFormat("Move into \"%@\"", *name);
    default: break;
    }
    if (const auto app = preferences.appOpenedBy(action.kind); app && app->category == FinderAppCategory::terminal) {
        return localizedFormat("Open \"%1$@\" in %2$@", *name, SupportedFinderApps::shownName(*app));
    }
    return plainMenuItemTitle(action, preferences);
}

std::string plainMenuItemTitle(const FinderContextMenuAction& action,
                               const FinderFeaturePreferenceSnapshot& preferences) {
    if (const auto app = preferences.appOpenedBy(action.kind)) {
        return localizedFormat("Open in %@", SupportedFinderApps::shownName(*app));
    }
    if (action.kind.type == Kind::openApp) {
        return action.title;
    }
    if (action.kind.type == Kind::copyPath && preferences.copyPathEscaping == FinderCopyPathEscaping::shell) {
        return localizedString("Copy Shell Path");
    }
    return localizedString(FinderFeaturePreferenceDefaults::title(action.kind.type));
}

} // namespace parvex::finder
