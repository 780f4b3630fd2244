#include "ParvexPro/ui-kit/Appearance.h"

#include "ParvexPro/ui-kit/KitStyle.h"
#include "libs/foundation/Numbers.h"
#include "platform/api/Defaults.h"

#include <QApplication>
#include <QPalette>

namespace parvex::ui {
namespace {

constexpr std::string_view trailingGutterKey = "menuTrailingGutterWidth";
constexpr double widestTrailingGutter = 120;

QColor byAppearance(QRgb light, QRgb dark) {
    return {isDarkAppearance() ? dark : light};
}

} // namespace

QColor color(Tone tone) {
    const QPalette palette = QApplication::palette();
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    switch (tone) {
    case Tone::primary: return text;
    case Tone::secondary: return withAlpha(text, 0.64);
    case Tone::disabled: return withAlpha(text, 0.36);
    case Tone::accent: return palette.color(QPalette::Active, QPalette::Highlight);
    case Tone::success: return byAppearance(0x1a7f37, 0x4cd06a);
    case Tone::warning: return byAppearance(0xb85c00, 0xffa62b);
    case Tone::error: return byAppearance(0xcf222e, 0xff6b61);
    case Tone::separator: return withAlpha(text, 0.14);
    case Tone::cardBackground: return withAlpha(Qt::white, isDarkAppearance() ? 0.05 : 0.65);
    }
    return text;
}

bool isDarkAppearance() {
    const QPalette palette = QApplication::palette();
    return palette.window().color().lightness() < palette.windowText().color().lightness();
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QFont systemFont(double size, QFont::Weight weight) {
    QFont font = QApplication::font();
    const double scale = size / bodyFontSize;
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * scale);
    } else {
        font.setPixelSize(rounded(font.pixelSize() * scale));
    }
    font.setWeight(weight);
    return font;
}

void installStyle(const platform::Defaults& defaults) {
    const double gutter = defaults.number(trailingGutterKey).value_or(menuMetrics::edge);
    QApplication::setStyle(new KitStyle(rounded(clamped<double>(gutter, menuMetrics::edge, widestTrailingGutter))));
}

} // namespace parvex::ui
