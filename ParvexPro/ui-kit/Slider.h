#pragma once

#include <QSlider>

#include <functional>

namespace parvex::ui {

struct ValueRange {
    double minimum = 0;
    double maximum = 1;
    double step = 0; ///< what the user's changes snap to; 0 for a continuous value
};

using ValueHandler = std::function<void(double value)>;
using ValueText = std::function<QString(double value)>;

/// A horizontal slider for a real number. It keeps the exact number that it was given until the user moves it, and
/// then calls back at every step of the move.
class Slider : public QSlider {
public:
    Slider(ValueRange range, ValueHandler onChange);

    [[nodiscard]] double realValue() const { return realValue_; }
    /// Clamps to the range. Never calls back, and leaves a drag alone.
    void setRealValue(double value);

    /// The position nearest to that value, for `setSliderPosition`.
    [[nodiscard]] int positionOf(double value) const;

    /// What a screen reader is told the value is, such as the "50%" that the row shows; else the position.
    void setAccessibleValueText(std::function<QString()> text) { accessibleValueText_ = std::move(text); }
    [[nodiscard]] QString accessibleValueText() const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    [[nodiscard]] double valueAt(int position) const;

    ValueRange range_;
    double realValue_;
    bool isBeingSet_ = false;
    std::function<QString()> accessibleValueText_;
};

} // namespace parvex::ui
