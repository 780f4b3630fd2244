#pragma once

#include "ParvexPro/ui-kit/MenuSelectableItemView.h"

#include <span>

namespace parvex::windows {

/// A roomy row of the Window Arrangement submenu, with its action's global shortcut as the trailing text. Unlike the
/// other menu rows, it shows the shortcut in the title's colour and highlights from edge to edge.
class WindowArrangementMenuItemView final : public ui::MenuSelectableItemView {
public:
    using MenuSelectableItemView::MenuSelectableItemView;

    /// What the row needs for its own texts.
    [[nodiscard]] int measuredRowWidth() const;
    /// The width that lines the rows up; one that needs much more than the others does not widen them.
    [[nodiscard]] static int commonRowWidth(std::span<WindowArrangementMenuItemView* const> rows);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace parvex::windows
