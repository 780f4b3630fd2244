#pragma once

#include "ParvexPro/display-modes/DisplayResolutionQuickSwitchController.h"
#include "ParvexPro/ui-kit/Appearance.h"
#include "ParvexPro/ui-kit/MenuSelectableItemView.h"

#include <vector>

namespace parvex::displays {

/// Green for the sharp types, orange for the blurred one.
[[nodiscard]] ui::Tone toneOf(DisplayModeType type, ui::Tone unknownTone);

/// A mode in the submenu, in columns that line up from row to row.
class ResolutionMenuRow final : public ui::MenuSelectableItemView {
public:
    using Option = DisplayResolutionQuickSwitchController::MenuResolutionOption;

    ResolutionMenuRow(const Option& option, ui::Handler handler);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Run {
        QString text;
        ui::Tone tone = ui::Tone::primary;
    };

    [[nodiscard]] static std::vector<Run> menuOptionAttributedTitle(const Option& option);
    /// Where each run begins, and last where the text ends.
    [[nodiscard]] std::vector<int> runPositions() const;

    std::vector<Run> runs_;
};

} // namespace parvex::displays
