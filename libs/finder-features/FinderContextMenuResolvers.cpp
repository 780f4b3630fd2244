#include "libs/finder-features/FinderContextMenuResolvers.h"

#include "libs/finder-features/TextRules.h"

#include <algorithm>

namespace parvex::finder {
namespace {

std::optional<std::string> cleaned(const std::optional<std::string>& text) {
    return text ? cleanText(*text) : std::nullopt;
}

} // namespace

FinderContextMenuContext FinderContextMenuTargetResolver::context(FinderContextMenuTargetKind kind,
                                                                  std::span<const Url> selectedItemURLs,
                                                                  const std::optional<Url>& targetedURL) {
    if (kind == FinderContextMenuTargetKind::itemSelection) {
        if (selectedItemURLs.empty()) {
            return {};
        }
        return {FinderSelection(fileUrls(selectedItemURLs)), liveCurrentFolderURL(selectedItemURLs, std::nullopt)};
    }
    if (!targetedURL) {
        return {};
    }
    FinderContextMenuContext context{.currentFolderURL = FileUrl::from(*targetedURL)};
    if (kind == FinderContextMenuTargetKind::container) {
        context.selection.emplace(fileUrls({&*targetedURL, 1}));
    }
    return context;
}

std::optional<FileUrl> FinderContextMenuTargetResolver::liveCurrentFolderURL(std::span<const Url> selectedItemURLs,
                                                                             const std::optional<Url>& targetedURL) {
    if (selectedItemURLs.empty()) {
        return targetedURL ? FileUrl::from(*targetedURL) : std::nullopt;
    }
    const auto first = FileUrl::from(selectedItemURLs.front());
    return first ? std::optional(first->parent()) : std::nullopt;
}

std::optional<std::string>
FinderContextMenuActionIdentityResolver::actionID(const Item& item, std::span<const FinderContextMenuAction> actions,
                                                  const TitleForAction& titleForAction) {
    for (const auto& id : {cleaned(item.representedActionID), cleaned(item.identifier)}) {
        if (id && findAction(actions, *id) != nullptr) {
            return id;
        }
    }
    if (const auto title = cleaned(item.title)) {
        const auto hasTitle = [&](const FinderContextMenuAction& action) { return titleForAction(action) == *title; };
        if (std::ranges::count_if(actions, hasTitle) == 1) {
            return std::ranges::find_if(actions, hasTitle)->id;
        }
    }
    if (item.tag >= 1 && item.tag <= std::ssize(actions)) {
        return actions[item.tag - 1].id;
    }
    return std::nullopt;
}

} // namespace parvex::finder
