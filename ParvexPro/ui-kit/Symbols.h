#pragma once

#include "ParvexPro/ui-kit/Appearance.h"

#include <QIcon>
#include <QPixmap>

#include <functional>
#include <string_view>

namespace parvex::ui {

/// Whether symbols/Symbols.txt has a row for that system symbol name, such as "arrow.left".
[[nodiscard]] bool hasSymbol(std::string_view name);

/// Sharp at any size, and tinted when it is drawn: by the tone, or as selected or disabled text in those modes.
/// A null icon for an unknown name.
[[nodiscard]] QIcon symbolIcon(std::string_view name, Tone tone = Tone::primary);
[[nodiscard]] QIcon symbolIcon(std::string_view name, const QColor& color);

/// An icon that is tinted like a symbol, from a drawing in any colour on a square of that side.
[[nodiscard]] QIcon templateIcon(double side, std::function<void(QPainter&)> draw, Tone tone = Tone::primary);

/// Drawn at each size when it is first shown, in its own colours, into a square of that many pixels a side.
[[nodiscard]] QIcon drawnIcon(std::function<void(QPainter&, int side)> draw);

[[nodiscard]] QIcon appIcon();
/// The application's icon at that many points a side, made once for each size.
[[nodiscard]] QPixmap cachedAppIconImage(int size);

} // namespace parvex::ui
