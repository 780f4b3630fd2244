#include "ParvexPro/display-modes/ui/SectionParts.h"

#include "ParvexPro/ui-kit/RoundedDialogContainerView.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace parvex::displays {

namespace {

constexpr double smallFontSize = 11;
constexpr QMargins cardPadding(16, 16, 16, 16);
constexpr int cellSpacing = 12;
constexpr QMargins rowMargins(8, 5, 8, 5);
constexpr double stripeRadius = 6;
constexpr double stripeOpacity = 0.05;

class StripedRowView final : public QWidget {
protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::withAlpha(ui::color(ui::Tone::primary), stripeOpacity));
        painter.drawRoundedRect(rect(), stripeRadius, stripeRadius);
    }
};

/// A width that is given for the usual font, in proportion to the desktop's.
int scaledWidth(int width) {
    constexpr int usualDigitsWidth = 32;
    return std::max(width, width * QFontMetrics(ui::systemFont()).horizontalAdvance("0000") / usualDigitsWidth);
}

/// Every row has a layout of its own, so the cells of a column line up only when they all have the same limits.
void alignCells(const std::vector<QWidget*>& cells, std::optional<int> width) {
    const int widest = width ? scaledWidth(*width) : QWIDGETSIZE_MAX;
    int needed = 1;
    for (const QWidget* cell : cells) {
        needed = std::max(needed, (width ? cell->sizeHint() : cell->minimumSizeHint()).width());
    }
    for (QWidget* cell : cells) {
        cell->setMinimumWidth(std::min(needed, widest));
        cell->setMaximumWidth(widest);
    }
}

/// Gives the buttons one width, which it returns.
int alignButtons(const std::vector<TableRow>& rows) {
    int width = 0;
    for (const TableRow& row : rows) {
        makeSmall(*row.button);
        width = std::max(width, row.button->sizeHint().width());
    }
    for (const TableRow& row : rows) {
        row.button->setFixedWidth(width);
    }
    return width;
}

QWidget* makeTableRow(QWidget* background, const std::vector<TableColumn>& columns, const std::vector<QWidget*>& cells,
                      QWidget* trailing) {
    QHBoxLayout* layout = ui::row({}, cellSpacing);
    layout->setContentsMargins(rowMargins);
    for (std::size_t index = 0; index < columns.size(); ++index) {
        // With so small a share, the flexible column grows only once the others have their widths.
        layout->addWidget(cells[index], columns[index].width.value_or(1));
    }
    layout->addWidget(trailing);
    background->setLayout(layout);
    return background;
}

} // namespace

QWidget* wrapInCard(const ui::LayoutItem& content) {
    return new ui::RoundedDialogContainerView(content, cardPadding);
}

QWidget* makeSection(const QString& title, const ui::LayoutItem& content) {
    return wrapInCard(ui::column({ui::label(title, {15, QFont::DemiBold}), content}, 10));
}

QLayout* makeTable(const std::vector<TableColumn>& columns, const std::vector<TableRow>& rows) {
    std::vector<QWidget*> headings;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        headings.push_back(ui::label(columns[index].title, {smallFontSize, QFont::DemiBold, ui::Tone::secondary}));
        std::vector<QWidget*> cells{headings.back()};
        for (const TableRow& row : rows) {
            cells.push_back(row.cells[index]);
        }
        alignCells(cells, columns[index].width);
    }
    auto* aboveButtons = new QWidget;
    aboveButtons->setFixedWidth(alignButtons(rows));

    QVBoxLayout* table = ui::column({makeTableRow(new QWidget, columns, headings, aboveButtons), ui::separator()}, 1);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        QWidget* background = index % 2 == 1 ? new StripedRowView : new QWidget;
        table->addWidget(makeTableRow(background, columns, rows[index].cells, rows[index].button));
    }
    return table;
}

ui::Label* makeValueLabel(const QString& text, ui::Tone tone) {
    ui::Label* label = ui::label(text, {.size = valueFontSize, .tone = tone});
    label->setElision(Qt::ElideRight);
    return label;
}

ui::Label* makeWrappingValueLabel(const QString& text, ui::Tone tone) {
    return ui::wrappingLabel(text, {.size = valueFontSize, .tone = tone});
}

void makeSmall(QWidget& control) {
    control.setFont(ui::systemFont(smallFontSize));
}

} // namespace parvex::displays
