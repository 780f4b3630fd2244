#include "ParvexPro/ui-kit/MenuSlider.h"

#include "ParvexPro/ui-kit/Appearance.h"
#include "libs/foundation/Numbers.h"

#include <QMouseEvent>
#include <QPainter>

namespace parvex::ui {
namespace {

constexpr double knobDiameter = 14;
constexpr double trackHeight = 4;

} // namespace

QRectF MenuSliderCell::knob(double fraction) const {
    return {bounds.left() + fraction * (bounds.width() - knobDiameter), bounds.center().y() - knobDiameter / 2,
            knobDiameter, knobDiameter};
}

double MenuSliderCell::fractionAt(double x) const {
    return clamped((x - bounds.left() - knobDiameter / 2) / (bounds.width() - knobDiameter), 0.0, 1.0);
}

void MenuSliderCell::paint(QPainter& painter, double fraction, const QColor& fill) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QRectF track(bounds.left(), bounds.center().y() - trackHeight / 2, bounds.width(), trackHeight);
    painter.setBrush(color(Tone::separator));
    painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);
    track.setRight(knob(fraction).center().x());
    painter.setBrush(fill);
    painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);

    painter.setPen(withAlpha(Qt::black, 0.3));
    painter.setBrush(isDarkAppearance() ? QColor(0xe4e4e8) : QColor(Qt::white));
    painter.drawEllipse(knob(fraction).adjusted(0.5, 0.5, -0.5, -0.5));
}

MenuSlider::MenuSlider(ValueRange range, ValueHandler onChange) : Slider(range, std::move(onChange)) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

QSize MenuSlider::sizeHint() const {
    return {160, 20};
}

void MenuSlider::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    MenuSliderCell{rect()}.paint(painter, static_cast<double>(sliderPosition()) / maximum(),
                                 color(isEnabled() ? Tone::accent : Tone::separator));
}

void MenuSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setSliderDown(true);
        moveKnobTo(event->position().x());
    }
}

void MenuSlider::mouseMoveEvent(QMouseEvent* event) {
    event->setAccepted(isSliderDown());
    if (isSliderDown()) {
        moveKnobTo(event->position().x());
    }
}

void MenuSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setSliderDown(false);
    }
}

void MenuSlider::hideEvent(QHideEvent* /*event*/) {
    // A menu that closes during a drag never sees the release, and every later refresh would be ignored.
    setSliderDown(false);
}

void MenuSlider::moveKnobTo(double x) {
    setSliderPosition(rounded(MenuSliderCell{rect()}.fractionAt(x) * maximum()));
}

} // namespace parvex::ui
