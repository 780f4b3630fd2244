#pragma once

#include "libs/finder-features/FinderContextMenuAction.h"
#include "libs/finder-features/FinderSelection.h"

namespace parvex::finder {

enum class FinderContextMenuTargetKind {
    itemSelection,
    container, ///< a folder's background
    toolbar,
};

/// What a menu is about.
struct FinderContextMenuContext {
    std::optional<FinderSelection> selection; ///< present and empty when none of the items was usable
    std::optional<FileUrl> currentFolderURL;

    bool operator==(const FinderContextMenuContext&) const = default;
};

/// Reads what the file manager reports. A place that is not local is no current folder.
struct FinderContextMenuTargetResolver {
    [[nodiscard]] static FinderContextMenuContext context(FinderContextMenuTargetKind kind,
                                                          std::span<const Url> selectedItemURLs,
                                                          const std::optional<Url>& targetedURL);
    /// For a click whose menu is no longer known: the folder of the first item, else the target.
    [[nodiscard]] static std::optional<FileUrl> liveCurrentFolderURL(std::span<const Url> selectedItemURLs,
                                                                     const std::optional<Url>& targetedURL);
};

/// Maps a clicked item back to a configured action.
struct FinderContextMenuActionIdentityResolver {
    /// What the item carries, in the order in which it is trusted.
    struct Item {
        std::optional<std::string> representedActionID;
        std::optional<std::string> identifier;
        std::optional<std::string> title; ///< counts only when exactly one action has it
        std::int64_t tag = 0;             ///< a position among the actions, from 1
    };

    using TitleForAction = std::function<std::string(const FinderContextMenuAction&)>;

    [[nodiscard]] static std::optional<std::string>
    actionID(const Item& item, std::span<const FinderContextMenuAction> actions, const TitleForAction& titleForAction);
};

} // namespace parvex::finder
