#include "ParvexPro/ui-kit/Appearance.h"

#include "ParvexPro/ui-kit/KitStyle.h"
#include "libs/foundation/Numbers.h"
#include "platform/api/Defaults.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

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

QPalette darkPalette() {
    const QColor text(0xececee);
    QPalette palette(QColor(0x45454a), QColor(0x2c2c2f));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText, QPalette::ToolTipText}) {
        palette.setColor(role, text);
        palette.setColor(QPalette::Disabled, role, QColor(0x8e8e93));
    }
    palette.setColor(QPalette::Base, QColor(0x1f1f22));
    palette.setColor(QPalette::AlternateBase, QColor(0x28282b));
    palette.setColor(QPalette::ToolTipBase, QColor(0x3a3a3c));
    palette.setColor(QPalette::Highlight, QColor(0x3d8fe0));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8e8e93));
    palette.setColor(QPalette::Link, QColor(0x6cb4ff));
    palette.setColor(QPalette::LinkVisited, QColor(0xb48cff));
    return palette;
}

double contrastRatio(const QColor& first, const QColor& second) {
    const auto luminance = [](const QColor& color) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const double one = luminance(first);
    const double other = luminance(second);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

QColor symbolColor(Tone tone) {
    constexpr double leastContrast = 4.5;
    const QColor background = QApplication::palette().color(QPalette::Active, QPalette::Window);
    QColor shown = color(tone);
    const bool isOnDark = background.lightness() < 128;
    // Each step goes a tenth of the way to white or to black, which also lightens a pure blue.
    const QColor goal = isOnDark ? QColor(Qt::white) : QColor(Qt::black);
    const auto towardsGoal = [&](int channel, int target) { return channel + (target - channel) / 10; };
    for (int tries = 0; tries < 30 && contrastRatio(shown, background) < leastContrast; ++tries) {
        shown.setRgb(towardsGoal(shown.red(), goal.red()), towardsGoal(shown.green(), goal.green()),
                     towardsGoal(shown.blue(), goal.blue()), shown.alpha());
    }
    return shown;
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
