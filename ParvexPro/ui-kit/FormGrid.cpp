#include "ParvexPro/ui-kit/FormGrid.h"

namespace parvex::ui {
namespace {

constexpr int columnSpacing = 14;
constexpr int rowSpacing = 10;

enum Column { labelColumn, controlColumn, trailingColumn };

} // namespace

SliderRow::SliderRow(const QString& accessibleName, Options options, int valueWidth)
    : options_(std::move(options)), slider_(new Slider(options_.range, [this](double) { userDidChangeValue(); })) {
    QWidget* valueView = nullptr;
    if (options_.valueText) {
        valueView = valueLabel_ = label({}, {.size = 12.5, .tone = Tone::secondary});
        valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valueLabel_->setMinimumWidth(valueWidth);
    } else {
        valueView = valueField_ = new NumberField(options_.range, options_.maximumFractionDigits, [this](double typed) {
            slider_->setRealValue(typed);
            userDidChangeValue();
        });
        valueField_->setAccessibleName(accessibleName);
    }
    setAccessibleName(accessibleName);
    slider_->setAccessibleName(accessibleName);
    setLayout(row({slider_, Space{std::max(valueWidth - valueView->minimumWidth(), 0)}, valueView}, columnSpacing));
    showValue();
}

void SliderRow::setValue(double value) {
    slider_->setRealValue(value);
    showValue();
}

void SliderRow::showValue() {
    if (valueLabel_ != nullptr) {
        valueLabel_->setText(options_.valueText(value()));
    } else {
        valueField_->setValue(value());
    }
}

void SliderRow::userDidChangeValue() {
    showValue();
    callGuarded(options_.onChange, value());
}

FormGrid::FormGrid(int labelWidth, int trailingWidth) {
    setContentsMargins({});
    setHorizontalSpacing(columnSpacing);
    setVerticalSpacing(rowSpacing);
    setColumnMinimumWidth(labelColumn, labelWidth);
    setColumnStretch(controlColumn, 1);
    setColumnMinimumWidth(trailingColumn, trailingWidth);
}

Label* FormGrid::addRow(const QString& title, QWidget* control, QWidget* trailing) {
    Label* rowLabel = addLabel(title);
    // A label's accessible name is its own text.
    if (qobject_cast<QLabel*>(control) == nullptr) {
        control->setAccessibleName(title);
    }
    // Alone in its cell, a control of a fixed width would hold the whole column to that width.
    const bool fills =
        control->maximumWidth() == QWIDGETSIZE_MAX && control->sizePolicy().horizontalPolicy() != QSizePolicy::Fixed;
    addLayout(fills ? row({control}) : row({control, Stretch{}}), row_, controlColumn);
    if (trailing != nullptr) {
        addWidget(trailing, row_, trailingColumn, Qt::AlignRight);
    }
    ++row_;
    return rowLabel;
}

SliderRow* FormGrid::addSliderRow(const QString& title, SliderRow::Options options) {
    auto* sliderRow = new SliderRow(title, std::move(options), columnMinimumWidth(trailingColumn));
    addLabel(title);
    finishRow(sliderRow, controlColumn);
    return sliderRow;
}

void FormGrid::addWideRow(const LayoutItem& item) {
    finishRow(item, labelColumn);
}

void FormGrid::addDetailRow(const LayoutItem& item) {
    finishRow(item, controlColumn);
}

Label* FormGrid::addLabel(const QString& title) {
    Label* rowLabel = label(title, {.weight = QFont::Medium});
    addWidget(rowLabel, row_, labelColumn, Qt::AlignRight);
    return rowLabel;
}

void FormGrid::finishRow(const LayoutItem& item, int firstColumn) {
    addLayout(column({item}), row_++, firstColumn, 1, trailingColumn + 1 - firstColumn);
}

} // namespace parvex::ui
