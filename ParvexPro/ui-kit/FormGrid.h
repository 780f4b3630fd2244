#pragma once

#include "ParvexPro/ui-kit/Controls.h"
#include "ParvexPro/ui-kit/Labels.h"
#include "ParvexPro/ui-kit/Layouts.h"

namespace parvex::ui {

/// A slider and its value beside it, kept in step.
class SliderRow : public QWidget {
public:
    struct Options {
        ValueRange range;
        /// The value as text. Without it the value is shown in a field, where it can also be typed.
        ValueText valueText;
        int maximumFractionDigits = 4; ///< of that field
        ValueHandler onChange;
    };

    SliderRow(const QString& accessibleName, Options options, int valueWidth = 72);

    [[nodiscard]] double value() const { return slider_->realValue(); }
    /// Never calls back, and leaves a drag alone.
    void setValue(double value);

    [[nodiscard]] Slider& slider() const { return *slider_; }

private:
    void showValue();
    void userDidChangeValue();

    Options options_;
    Slider* slider_;
    Label* valueLabel_ = nullptr;
    NumberField* valueField_ = nullptr;
};

/// The three columns of a settings window: labels, controls that fill the width, and what trails them.
class FormGrid : public QGridLayout {
public:
    /// The least widths of the outer columns; a longer text widens its column.
    FormGrid(int labelWidth, int trailingWidth);

    /// The title becomes the control's accessible name. A control of a fixed size stays at the leading edge.
    /// Returns the label.
    Label* addRow(const QString& title, QWidget* control, QWidget* trailing = nullptr);
    SliderRow* addSliderRow(const QString& title, SliderRow::Options options);
    /// Across all three columns.
    void addWideRow(const LayoutItem& item);
    /// Under the control of the row above, without a label.
    void addDetailRow(const LayoutItem& item);

private:
    Label* addLabel(const QString& title);
    void finishRow(const LayoutItem& item, int firstColumn);

    int row_ = 0;
};

} // namespace parvex::ui
