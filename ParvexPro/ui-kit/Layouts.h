#pragma once

#include <QBoxLayout>
#include <QGridLayout>
#include <QScrollArea>

#include <variant>
#include <vector>

namespace parvex::ui {

/// That many points more than the usual spacing.
struct Space {
    int points = 0;
};

/// Takes up whatever room is left.
struct Stretch {};

/// What layouts are made of. A layout, and in the end its window, owns the widgets and layouts put into it.
using LayoutItem = std::variant<QWidget*, QLayout*, Space, Stretch>;
using LayoutItems = std::vector<LayoutItem>;

inline constexpr int controlSpacing = 8;
inline constexpr int sectionSpacing = 20;

[[nodiscard]] QVBoxLayout* column(const LayoutItems& items, int spacing = controlSpacing);
[[nodiscard]] QHBoxLayout* row(const LayoutItems& items, int spacing = controlSpacing);
void append(QBoxLayout& layout, const LayoutItem& item);
/// Empties a layout in order to fill it again. Safe from inside the handler of one of its controls.
void clear(QLayout& layout);

/// A column under a section header.
[[nodiscard]] QVBoxLayout* section(const QString& header, const LayoutItems& items);
/// The bar at the bottom of a window, with buttons at its two ends.
[[nodiscard]] QHBoxLayout* buttonRow(const LayoutItems& leading, const LayoutItems& trailing);
/// A label at the leading edge and its control, which takes it as its accessible name, at the trailing edge.
[[nodiscard]] QHBoxLayout* labeledRow(const QString& title, QWidget* control);

/// A widget that holds the item, for hiding or disabling it as a whole.
[[nodiscard]] QWidget* container(const LayoutItem& content);
/// The item on a rounded, outlined background.
[[nodiscard]] QWidget* card(const LayoutItem& content);
/// Scrolls the item vertically.
[[nodiscard]] QScrollArea* scrollArea(const LayoutItem& content);
[[nodiscard]] QWidget* separator();

} // namespace parvex::ui
