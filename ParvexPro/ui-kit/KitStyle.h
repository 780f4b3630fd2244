#pragma once

#include "ParvexPro/ui-kit/MenuRow.h"

#include <QProxyStyle>

namespace parvex::ui {

/// The desktop's style, except that the plain rows of menus are `MenuRow`s, that buttons have more room, that check
/// boxes and radio buttons stay legible on a dark palette, and that tool tips take the colours of menus.
class KitStyle final : public QProxyStyle {
public:
    static constexpr PixelMetric trailingGutterMetric = PM_CustomBase;

    explicit KitStyle(int trailingGutter) : trailingGutter_(trailingGutter) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    [[nodiscard]] QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                         const QWidget* widget) const override;
    [[nodiscard]] int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    [[nodiscard]] int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const override;

private:
    int trailingGutter_;
};

} // namespace parvex::ui
