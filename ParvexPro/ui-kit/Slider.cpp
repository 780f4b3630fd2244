#include "ParvexPro/ui-kit/Slider.h"

#include "ParvexPro/ui-kit/Guard.h"
#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Numbers.h"

#include <QAccessibleWidget>
#include <QWheelEvent>

namespace parvex::ui {
namespace {

/// Far finer than any slider is wide.
constexpr int continuousPositions = 10'000;
constexpr int arrowStepsPerRange = 100;
constexpr int pageStepsPerRange = 20;

/// Qt's own description of a slider, but with the value in the words of its row.
class SliderAccessibility : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderAccessibility(Slider& slider) : QAccessibleWidget(&slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    [[nodiscard]] QString text(QAccessible::Text type) const override {
        return type == QAccessible::Value ? slider().accessibleValueText() : QAccessibleWidget::text(type);
    }

    [[nodiscard]] QVariant currentValue() const override { return slider().value(); }
    void setCurrentValue(const QVariant& value) override { slider().setValue(value.toInt()); }
    [[nodiscard]] QVariant maximumValue() const override { return slider().maximum(); }
    [[nodiscard]] QVariant minimumValue() const override { return slider().minimum(); }
    [[nodiscard]] QVariant minimumStepSize() const override { return slider().singleStep(); }

private:
    [[nodiscard]] Slider& slider() const { return *static_cast<Slider*>(widget()); }
};

QAccessibleInterface* describeSlider(const QString& /*className*/, QObject* object) {
    auto* slider = dynamic_cast<Slider*>(object);
    return slider != nullptr ? new SliderAccessibility(*slider) : nullptr;
}

} // namespace

Slider::Slider(ValueRange range, ValueHandler onChange)
    : QSlider(Qt::Horizontal), range_(range), realValue_(range.minimum) {
    const int positions = range.step > 0 ? rounded((range.maximum - range.minimum) / range.step) : continuousPositions;
    setRange(0, std::max(positions, 1));
    setSingleStep(std::max(positions / arrowStepsPerRange, 1));
    setPageStep(std::max(positions / pageStepsPerRange, 1));
    setFocusPolicy(Qt::StrongFocus);
    [[maybe_unused]] static const bool isDescribed = [] {
        QAccessible::installFactory(describeSlider);
        return true;
    }();

    connect(this, &QSlider::valueChanged, this, [this, onChange = std::move(onChange)](int position) {
        if (!isBeingSet_) {
            realValue_ = valueAt(position);
            callGuarded(onChange, realValue_);
        }
    });
}

void Slider::setRealValue(double value) {
    if (isSliderDown()) {
        return;
    }
    const ScopedFlag setting(isBeingSet_);
    realValue_ = clamped(value, range_.minimum, range_.maximum);
    setValue(positionOf(realValue_));
}

int Slider::positionOf(double value) const {
    return rounded(clamped((value - range_.minimum) / (range_.maximum - range_.minimum), 0.0, 1.0) * maximum());
}

double Slider::valueAt(int position) const {
    // Dividing last keeps whole values whole.
    return position == maximum() ? range_.maximum
                                 : range_.minimum + (range_.maximum - range_.minimum) * position / maximum();
}

QString Slider::accessibleValueText() const {
    return accessibleValueText_ ? accessibleValueText_() : QString::number(value());
}

void Slider::wheelEvent(QWheelEvent* event) {
    // Scrolling through a window must not change the settings that pass under the pointer.
    event->ignore();
}

} // namespace parvex::ui
