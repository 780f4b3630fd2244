#pragma once

#include "libs/finder-features/FinderFeaturePreferenceSnapshot.h"

namespace parvex::finder {

/// With the name of the current folder, where the action works on that and the user wants it shown.
[[nodiscard]] std::string menuItemTitle(const FinderContextMenuAction& action,
                                        const FinderFeaturePreferenceSnapshot& preferences,
                                        const std::optional<FileUrl>& currentFolder);
[[nodiscard]] std::string plainMenuItemTitle(const FinderContextMenuAction& action,
                                             const FinderFeaturePreferenceSnapshot& preferences);

} // namespace parvex::finder
