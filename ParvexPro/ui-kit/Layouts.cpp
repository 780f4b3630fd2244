#include "ParvexPro/ui-kit/Layouts.h"

#include "ParvexPro/ui-kit/Labels.h"
#include "ParvexPro/ui-kit/RoundedDialogContainerView.h"

#include <QPainter>

namespace parvex::ui {
namespace {

constexpr QMargins cardPadding(14, 12, 14, 12);

class Separator final : public QWidget {
public:
    Separator() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override { QPainter(this).fillRect(rect(), color(Tone::separator)); }
};

template <class Box>
Box* box(const LayoutItems& items, int spacing) {
    auto* layout = new Box;
    layout->setContentsMargins({});
    layout->setSpacing(spacing);
    for (const LayoutItem& item : items) {
        append(*layout, item);
    }
    return layout;
}

} // namespace

QVBoxLayout* column(const LayoutItems& items, int spacing) {
    return box<QVBoxLayout>(items, spacing);
}

QHBoxLayout* row(const LayoutItems& items, int spacing) {
    return box<QHBoxLayout>(items, spacing);
}

void append(QBoxLayout& layout, const LayoutItem& item) {
    if (const auto* widget = std::get_if<QWidget*>(&item)) {
        layout.addWidget(*widget);
    } else if (const auto* inner = std::get_if<QLayout*>(&item)) {
        layout.addLayout(*inner);
    } else if (const auto* space = std::get_if<Space>(&item)) {
        layout.addSpacing(space->points);
    } else {
        layout.addStretch(1);
    }
}

void clear(QLayout& layout) {
    while (const std::unique_ptr<QLayoutItem> item{layout.takeAt(0)}) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clear(*inner);
        }
    }
}

QVBoxLayout* section(const QString& header, const LayoutItems& items) {
    QVBoxLayout* layout = column(items);
    layout->insertWidget(0, sectionHeader(header));
    return layout;
}

QHBoxLayout* buttonRow(const LayoutItems& leading, const LayoutItems& trailing) {
    LayoutItems items = leading;
    items.emplace_back(Stretch{});
    items.insert(items.end(), trailing.begin(), trailing.end());
    return row(items);
}

QHBoxLayout* labeledRow(const QString& title, QWidget* control) {
    control->setAccessibleName(title);
    return row({label(title), Stretch{}, control});
}

QWidget* container(const LayoutItem& content) {
    auto* widget = new QWidget;
    widget->setLayout(column({content}));
    return widget;
}

QWidget* card(const LayoutItem& content) {
    return new RoundedDialogContainerView(content, cardPadding);
}

QScrollArea* scrollArea(const LayoutItem& content) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(container(column({content, Stretch{}}, 0)));
    area->widget()->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

QWidget* separator() {
    return new Separator;
}

} // namespace parvex::ui
