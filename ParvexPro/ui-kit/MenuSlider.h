#pragma once

#include "ParvexPro/ui-kit/Slider.h"

namespace parvex::ui {

/// The geometry and the drawing of a menu slider. Fractions run from 0 at the left to 1 at the right.
struct MenuSliderCell {
    QRectF bounds;

    [[nodiscard]] QRectF knob(double fraction) const;
    /// The fraction that puts the middle of the knob there.
    [[nodiscard]] double fractionAt(double x) const;
    void paint(QPainter& painter, double fraction, const QColor& fill) const;
};

/// The flat slider of the menu rows. Its knob jumps to a click.
class MenuSlider : public Slider {
public:
    MenuSlider(ValueRange range, ValueHandler onChange);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void moveKnobTo(double x);
};

} // namespace parvex::ui
