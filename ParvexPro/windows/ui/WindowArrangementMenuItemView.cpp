#include "ParvexPro/windows/ui/WindowArrangementMenuItemView.h"

#include "ParvexPro/ui-kit/MenuRow.h"

namespace parvex::windows {
namespace {

constexpr int rowHeight = 30;
constexpr int leastRowWidth = 390;
constexpr int leastShortcutWidth = 40;
constexpr int roomBeforeShortcut = 48;
constexpr int roomAfterShortcut = 12 + 44;

} // namespace

int WindowArrangementMenuItemView::measuredRowWidth() const {
    const QFontMetrics metrics = fontMetrics();
    const int shortcutWidth = std::max(metrics.horizontalAdvance(trailingText()), leastShortcutWidth);
    return std::max(leastRowWidth, ui::menuMetrics::titleStart + metrics.horizontalAdvance(title()) +
                                       roomBeforeShortcut + shortcutWidth + roomAfterShortcut);
}

int WindowArrangementMenuItemView::commonRowWidth(std::span<WindowArrangementMenuItemView* const> rows) {
    int width = leastRowWidth;
    for (const WindowArrangementMenuItemView* row : rows) {
        width = std::max(width, row->measuredRowWidth());
    }
    return std::min(width, ui::menuMetrics::maximumWidth);
}

QSize WindowArrangementMenuItemView::sizeHint() const {
    return {std::max(measuredRowWidth(), minimumWidth()), std::max(rowHeight, fontMetrics().height())};
}

} // namespace parvex::windows
