#pragma once

#include "ParvexPro/ui-kit/Labels.h"
#include "ParvexPro/ui-kit/Layouts.h"

#include <optional>

class QPushButton;

// What the cards of the resolution window are built from.
namespace parvex::displays {

inline constexpr double valueFontSize = 12.5;

struct TableColumn {
    QString title;
    std::optional<int> width; ///< without one, the column takes the room that is left
};

struct TableRow {
    std::vector<QWidget*> cells;   ///< one for each column
    QPushButton* button = nullptr; ///< at the trailing edge
};

[[nodiscard]] QWidget* wrapInCard(const ui::LayoutItem& content);
/// The content under its title, on a card.
[[nodiscard]] QWidget* makeSection(const QString& title, const ui::LayoutItem& content);
/// In a narrow window the columns give up the room that their cells do not need.
[[nodiscard]] QLayout* makeTable(const std::vector<TableColumn>& columns, const std::vector<TableRow>& rows);
/// Cut short where there is no room.
[[nodiscard]] ui::Label* makeValueLabel(const QString& text, ui::Tone tone = ui::Tone::secondary);
[[nodiscard]] ui::Label* makeWrappingValueLabel(const QString& text, ui::Tone tone = ui::Tone::secondary);
void makeSmall(QWidget& control);

} // namespace parvex::displays
