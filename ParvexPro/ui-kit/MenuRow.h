#pragma once

#include "ParvexPro/ui-kit/Appearance.h"

#include <QIcon>
#include <QWidget>

namespace parvex::ui {

namespace menuMetrics {
/// Where the icon or the tick begins, and the least room at the trailing edge.
inline constexpr int edge = 14;
inline constexpr int iconSize = 16;
inline constexpr int titleStart = 38;
inline constexpr int gap = 12;
/// What a row asks for when its text must not decide the width of the menu.
inline constexpr int standardWidth = 310;
inline constexpr int maximumWidth = 560;
} // namespace menuMetrics

/// The room that the rows of that widget's menu leave free at their trailing edge.
[[nodiscard]] int menuTrailingGutter(const QWidget& widget);

/// One line of a menu. Plain and custom rows are both measured and painted by this, which is why they line up.
struct MenuRow {
    QString title;
    QString trailingText;
    QIcon icon;
    Tone tone = Tone::primary;
    bool isEnabled = true;
    bool isHighlighted = false;
    bool isChecked = false;
    bool hasSubmenu = false;

    /// In the font of the widget, which is the menu or the custom row.
    [[nodiscard]] QSize size(const QWidget& widget) const;
    void paint(QPainter& painter, const QRect& bounds, const QWidget& widget) const;

    static void paintHighlight(QPainter& painter, const QRect& bounds, const QColor& color);
};

} // namespace parvex::ui
