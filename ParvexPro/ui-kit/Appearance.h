#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace parvex::platform {
class Defaults;
} // namespace parvex::platform

namespace parvex::ui {

/// A colour by its meaning. Keep the tone and ask for its colour when painting, and the light and dark palettes are
/// followed as they change.
enum class Tone { primary, secondary, disabled, accent, success, warning, error, separator, cardBackground };

[[nodiscard]] QColor color(Tone tone);
[[nodiscard]] bool isDarkAppearance();
/// The palette of a dark desktop, for the application as a whole.
[[nodiscard]] QPalette darkPalette();
/// The colour of a symbol in that tone, made lighter or darker where it would not stand out from the window's
/// background by a contrast of at least 4.5 to 1, which thin strokes need to be seen.
[[nodiscard]] QColor symbolColor(Tone tone);
/// The contrast of two colours by their relative luminance, from 1 (the same) to 21 (black and white).
[[nodiscard]] double contrastRatio(const QColor& first, const QColor& second);
[[nodiscard]] QColor withAlpha(QColor color, double alpha);

/// The size that stands for the desktop's own font; other sizes keep their proportion to it.
inline constexpr double bodyFontSize = 13;

[[nodiscard]] QFont systemFont(double size = bodyFontSize, QFont::Weight weight = QFont::Normal);

/// Lays the kit's menu look over the desktop's style, so that plain and custom rows match. Called once, after the
/// QApplication is made. The defaults may set "menuTrailingGutterWidth".
void installStyle(const platform::Defaults& defaults);

} // namespace parvex::ui
