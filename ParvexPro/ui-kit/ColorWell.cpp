#include "ParvexPro/ui-kit/ColorWell.h"

#include "ParvexPro/ui-kit/Appearance.h"
#include "ParvexPro/ui-kit/Guard.h"
#include "ParvexPro/ui-kit/Placement.h"

#include <QColorDialog>
#include <QPainter>

namespace parvex::ui {
namespace {

constexpr QSize wellSize(64, 23);
constexpr int panelGap = 14;

} // namespace

ColorWell::ColorWell(const platform::Screens& screens, std::function<void(const QColor&)> onChange)
    : screens_(screens), onChange_(std::move(onChange)) {
    setFixedSize(wellSize);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, guarded([this] { openPanel(); }));
}

void ColorWell::setColor(const QColor& color) {
    color_ = color;
    setAccessibleDescription(color.name());
    if (panel_ != nullptr && panel_->currentColor().rgb() != color.rgb()) {
        const QSignalBlocker silence(panel_);
        panel_->setCurrentColor(color);
    }
    update();
}

QRect ColorWell::panelFrame(const QRect& well, QSize panel, const QRect& area) {
    QRect frame({}, panel);
    frame.moveCenter(well.center());
    frame.moveLeft(well.right() + 1 + panelGap);
    const int leftOfWell = well.left() - panelGap - panel.width();
    if (frame.right() > area.right() && leftOfWell >= area.left()) {
        frame.moveLeft(leftOfWell);
    }
    return keptInside(frame, area);
}

void ColorWell::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : 0.4);
    painter.setPen(ui::color(Tone::separator));
    painter.setBrush(color_);
    painter.drawRoundedRect(QRectF(rect()).adjusted(4.5, 4.5, -4.5, -4.5), 2, 2);
}

void ColorWell::hideEvent(QHideEvent* /*event*/) {
    if (panel_ != nullptr) {
        panel_->hide();
    }
}

void ColorWell::openPanel() {
    if (panel_ == nullptr) {
        panel_ = new QColorDialog(this);
        panel_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        panel_->setCurrentColor(color_);
        connect(panel_, &QColorDialog::currentColorChanged, this, [this](const QColor& chosen) {
            setColor(chosen);
            callGuarded(onChange_, chosen);
        });
    }
    const QRect well(mapToGlobal(QPoint()), size());
    panel_->move(panelFrame(well, panel_->sizeHint(), availableArea(screens_, well.center())).topLeft());
    bringForward(*panel_);
}

} // namespace parvex::ui
