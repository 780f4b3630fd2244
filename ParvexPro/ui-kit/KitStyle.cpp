#include "ParvexPro/ui-kit/KitStyle.h"

#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOption>

namespace parvex::ui {
namespace {

constexpr int menuVerticalMargin = 5;
constexpr int separatorHeight = 9;
constexpr QSize buttonPadding(16, 4);
constexpr int tooltipDelayMilliseconds = 400;

/// Pop-up buttons draw their lists with the same elements, and keep the desktop's look.
const QStyleOptionMenuItem* menuItem(const QStyleOption* option, const QWidget* widget) {
    return qobject_cast<const QMenu*>(widget) != nullptr ? qstyleoption_cast<const QStyleOptionMenuItem*>(option)
                                                         : nullptr;
}

MenuRow menuRow(const QStyleOptionMenuItem& item) {
    static const QRegularExpression mnemonic("&(.)");
    return {.title = item.text.section('\t', 0, 0).replace(mnemonic, "\\1"),
            .trailingText = item.text.section('\t', 1),
            .icon = item.icon,
            .isEnabled = item.state.testFlag(QStyle::State_Enabled),
            .isHighlighted = item.state.testFlag(QStyle::State_Selected),
            .isChecked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked,
            .hasSubmenu = item.menuItemType == QStyleOptionMenuItem::SubMenu};
}

void paintMenuPanel(QPainter& painter, const QStyleOption& option) {
    const QColor window = option.palette.window().color();
    painter.fillRect(option.rect, window.lighter(isDarkAppearance() ? 112 : 105));
    painter.setPen(withAlpha(color(Tone::primary), 0.22));
    painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
}

enum class Indicator { checkBox, radioButton };

void paintIndicator(QPainter& painter, const QStyleOption& option, Indicator indicator) {
    // Drawn on a square of 14 units.
    const double side = std::min(option.rect.width(), option.rect.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(QRectF(option.rect).center() - QPointF(side / 2, side / 2));
    painter.scale(side / 14, side / 14);
    painter.setOpacity(option.state.testFlag(QStyle::State_Enabled) ? 1 : 0.4);

    const bool isMixed = option.state.testFlag(QStyle::State_NoChange);
    const bool isMarked = isMixed || option.state.testFlag(QStyle::State_On);
    const double radius = indicator == Indicator::checkBox ? 3 : 6.5;
    painter.setPen(color(isMarked ? Tone::accent : Tone::disabled));
    painter.setBrush(isMarked ? color(Tone::accent) : option.palette.base().color());
    painter.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), radius, radius);
    if (!isMarked) {
        return;
    }

    const QColor mark = option.palette.color(QPalette::Active, QPalette::HighlightedText);
    painter.setPen(QPen(mark, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(mark);
    if (indicator == Indicator::radioButton) {
        painter.drawEllipse(QPointF(7, 7), 1.8, 1.8);
    } else if (isMixed) {
        painter.drawLine(QPointF(4, 7), QPointF(10, 7));
    } else {
        painter.drawPolyline(QPolygonF{{3.6, 7.3}, {6, 9.8}, {10.4, 4.2}});
    }
}

} // namespace

void KitStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    const auto* item = menuItem(option, widget);
    if (item == nullptr || (element != CE_MenuItem && element != CE_MenuEmptyArea)) {
        QProxyStyle::drawControl(element, option, painter, widget);
    } else if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        const QRect line = item->rect.adjusted(menuMetrics::edge, 0, -menuMetrics::edge, 0);
        painter->fillRect(line.left(), line.center().y(), line.width(), 1, color(Tone::separator));
    } else if (element == CE_MenuItem) {
        menuRow(*item).paint(*painter, item->rect, *widget);
    }
}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    painter->save();
    switch (element) {
    case PE_PanelMenu:
    case PE_PanelTipLabel: paintMenuPanel(*painter, *option); break;
    case PE_IndicatorCheckBox: paintIndicator(*painter, *option, Indicator::checkBox); break;
    case PE_IndicatorRadioButton: paintIndicator(*painter, *option, Indicator::radioButton); break;
    default: QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    painter->restore();
}

QSize KitStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const {
    if (type == CT_PushButton) {
        return QProxyStyle::sizeFromContents(type, option, size + buttonPadding, widget);
    }
    const auto* item = type == CT_MenuItem ? menuItem(option, widget) : nullptr;
    if (item == nullptr) {
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    return item->menuItemType == QStyleOptionMenuItem::Separator ? QSize(1, separatorHeight)
                                                                 : menuRow(*item).size(*widget);
}

int KitStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case trailingGutterMetric: return trailingGutter_;
    case PM_MenuVMargin: return menuVerticalMargin;
    case PM_MenuHMargin:
    case PM_MenuPanelWidth: return 0;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void KitStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // The toolkit's tool tips have colours of their own, which a palette that the desktop or this application sets may
    // leave light on a dark window; those of the window follow every palette.
    if (widget->inherits("QTipLabel")) {
        widget->setBackgroundRole(QPalette::Window);
        widget->setForegroundRole(QPalette::WindowText);
    }
}

int KitStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
    switch (hint) {
    // An open menu stays open while the modifiers of a shortcut are held: one that closed on Alt would lose the key
    // that comes next, while it closes.
    case SH_MenuBar_AltKeyNavigation:
    case SH_Menu_AllowActiveAndDisabled: return 0;
    // A menu that is taller than the screen scrolls in place of growing a second column.
    case SH_Menu_Scrollable: return 1;
    case SH_Slider_AbsoluteSetButtons: return Qt::LeftButton;
    case SH_ToolTip_WakeUpDelay: return tooltipDelayMilliseconds;
    default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

} // namespace parvex::ui
