#include "ParvexPro/windows/ui/HighlightPreviewView.h"

#include "ParvexPro/ui-kit/Appearance.h"

#include <QPainter>
#include <QPainterPath>

namespace parvex::windows {
namespace {

constexpr int previewHeight = 150;
constexpr double backgroundRadius = 8;
constexpr double backgroundAngle = 20;
constexpr QSizeF sampleSize(260, 88);
constexpr double sampleRadius = 10;
constexpr double titleBarHeight = 22;
constexpr double markSize = 7;

constexpr QRgb indigo = 0x5856d6;
constexpr QRgb teal = 0x59adc4;
constexpr std::array<QRgb, 3> titleBarLights{0xff3b30, 0xffcc00, 0x28cd41};
constexpr std::array contentBarWidths{150.0, 190.0, 120.0};

QPainterPath roundedPath(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

/// An outline's y grows upwards; the sample is centred, so it lies in the same place either way.
Rect outlineRect(const QRectF& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

void paintOutline(QPainter& painter, const platform::Outline& outline, const QRectF& bounds) {
    const platform::Bitmap bitmap =
        rasterize(outline, {bounds.width(), bounds.height()}, painter.device()->devicePixelRatio());
    painter.drawImage(bounds, QImage(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height,
                                     QImage::Format_ARGB32_Premultiplied));
}

void paintBackground(QPainter& painter, const QRectF& bounds) {
    const QLineF direction = QLineF::fromPolar(bounds.width() / 2, backgroundAngle);
    QLinearGradient gradient(bounds.center() - direction.p2(), bounds.center() + direction.p2());
    gradient.setColorAt(0, ui::withAlpha(indigo, 0.35));
    gradient.setColorAt(1, ui::withAlpha(teal, 0.35));
    painter.fillPath(roundedPath(bounds, backgroundRadius), gradient);
}

/// The blur of a wide line that stays hidden under the window.
platform::Outline shadowOf(const QRectF& window) {
    constexpr double width = 16;
    constexpr double drop = 4;
    return {.rect = outlineRect(window).inset(width / 2 + drop, width / 2 + drop).offset(0, -drop),
            .cornerRadius = sampleRadius,
            .lineWidth = width,
            .strokes = {{.alpha = 0.5, .blur = 14}}};
}

void paintSampleWindow(QPainter& painter, const QRectF& window, const QPalette& palette) {
    const QPainterPath shape = roundedPath(window, sampleRadius);
    const QRectF bar(window.topLeft(), QSizeF(window.width(), titleBarHeight));
    painter.fillPath(shape, palette.window());
    painter.fillPath(shape.intersected(roundedPath(bar, 0)), palette.base());
    painter.fillRect(QRectF(bar.left(), bar.bottom() - 1, bar.width(), 1), ui::color(ui::Tone::separator));

    QRectF light(bar.left() + 9, bar.center().y() - markSize / 2, markSize, markSize);
    for (const QRgb color : titleBarLights) {
        painter.fillPath(roundedPath(light, markSize / 2), QColor(color));
        light.translate(13, 0);
    }
    double top = bar.bottom() + 13;
    for (const double width : contentBarWidths) {
        painter.fillPath(roundedPath({window.left() + 14, top, width, markSize}, markSize / 2),
                         ui::color(ui::Tone::separator));
        top += 16;
    }
}

} // namespace

HighlightPreviewView::HighlightPreviewView() {
    setFixedHeight(previewHeight);
}

void HighlightPreviewView::setSettings(const HighlightOverlaySettings& settings) {
    settings_ = settings.limited();
    update();
}

void HighlightPreviewView::paintEvent(QPaintEvent* /*event*/) {
    const QRectF bounds = rect();
    QRectF window({}, sampleSize);
    window.moveCenter(bounds.center());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter, bounds);
    painter.setClipPath(roundedPath(bounds, backgroundRadius));
    paintOutline(painter, shadowOf(window), bounds);
    paintSampleWindow(painter, window, palette());
    const double half = settings_.borderWidth / 2;
    paintOutline(painter, settings_.outline(outlineRect(window).inset(-half, -half)), bounds);
}

} // namespace parvex::windows
