#include "ParvexPro/display-modes/ui/SectionParts.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace parvex::displays {

namespace {

constexpr double smallFontSize = 11;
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

QWidget* makeTableRow(QWidget* background, const std::vector<TableColumn>& columns, const TableRow& content) {
    QHBoxLayout* layout = ui::row({}, cellSpacing);
    layout->setContentsMargins(rowMargins);
    for (std::size_t index = 0; index < columns.size(); ++index) {
        const auto width = columns[index].width;
        if (width) {
            content.cells[index]->setFixedWidth(scaledWidth(*width));
        }
        layout->addWidget(content.cells[index], width ? 0 : 1);
    }
    if (content.button != nullptr) {
        makeSmall(*content.button);
        layout->addWidget(content.button);
    }
    background->setLayout(layout);
    return background;
}

} // namespace

QWidget* makeSection(const QString& title, const ui::LayoutItem& content) {
    return ui::card(ui::column({ui::label(title, {15, QFont::DemiBold}), content}, 10));
}

QLayout* makeTable(const std::vector<TableColumn>& columns, const std::vector<TableRow>& rows) {
    TableRow header;
    for (const TableColumn& column : columns) {
        header.cells.push_back(ui::label(column.title, {smallFontSize, QFont::DemiBold, ui::Tone::secondary}));
    }
    QVBoxLayout* table = ui::column({makeTableRow(new QWidget, columns, header), ui::separator()}, 1);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        table->addWidget(makeTableRow(index % 2 == 1 ? new StripedRowView : new QWidget, columns, rows[index]));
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

int scaledWidth(int width) {
    constexpr int usualDigitsWidth = 32;
    return std::max(width, width * QFontMetrics(ui::systemFont()).horizontalAdvance("0000") / usualDigitsWidth);
}

void makeSmall(QWidget& control) {
    control.setFont(ui::systemFont(smallFontSize));
}

} // namespace parvex::displays
