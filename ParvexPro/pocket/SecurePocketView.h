#pragma once

#include "libs/foundation/Lifetime.h"

#include <optional>
#include <string>
#include <vector>

namespace parvex::pocket {

struct SecurePocketNoteDraft {
    std::string title;
    std::string body;

    bool operator==(const SecurePocketNoteDraft&) const = default;
};

struct PocketItemRow {
    std::string title;
    std::string detail;

    bool operator==(const PocketItemRow&) const = default;
};

/// What the vault's controller needs of the screen. Main thread only.
class SecurePocketView : public Interface {
public:
    /// Shows the window in front, with the keyboard focus.
    virtual void showWindow() = 0;
    virtual void showStatus(std::string_view status) = 0;
    /// Each of these two replaces what the list holds.
    virtual void showRows(const std::vector<PocketItemRow>& rows) = 0;
    virtual void showNotice(std::string_view notice) = 0;

    /// Modal; nothing unless the user saves.
    [[nodiscard]] virtual std::optional<SecurePocketNoteDraft> askForNote() = 0;
};

} // namespace parvex::pocket
