#pragma once

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Url.h"

#include <set>

namespace parvex::finder {

/// The file manager, as the extension sees it.
class FinderSyncHost : public Interface {
public:
    [[nodiscard]] virtual const std::vector<Url>& selectedItemURLs() const = 0;
    /// The folder that the window shows.
    [[nodiscard]] virtual const std::optional<Url>& targetedURL() const = 0;

    /// The host asks for menus only in these folders and below them.
    virtual void setDirectoryURLs(const std::set<Path>& folders) = 0;
    /// Replaces the contents of the clipboard.
    virtual void setPasteboardText(std::string_view text) = 0;
};

} // namespace parvex::finder
