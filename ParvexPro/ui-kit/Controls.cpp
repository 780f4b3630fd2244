#include "ParvexPro/ui-kit/Controls.h"

#include "ParvexPro/ui-kit/KeyPresses.h"
#include "ParvexPro/ui-kit/Labels.h"
#include "ParvexPro/ui-kit/PrimaryDialogButton.h"
#include "ParvexPro/ui-kit/Strings.h"
#include "ParvexPro/ui-kit/Symbols.h"
#include "libs/foundation/Numbers.h"

#include <QLocale>
#include <QWheelEvent>

namespace parvex::ui {
namespace {

constexpr int symbolButtonWidth = 32;
constexpr int numberFieldWidth = 64;
constexpr int leastPopUpCharacters = 12;

template <class Button>
Button* connected(Button* button, Handler onPress) {
    QObject::connect(button, &QAbstractButton::clicked, button, guarded(std::move(onPress)));
    return button;
}

QLocale numberLocale() {
    QLocale locale(qt(appLanguageLocale()));
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

QCheckBox* checkBox(const QString& title, std::function<void(bool)> onChange) {
    auto* box = new QCheckBox(escapedTitle(title));
    QObject::connect(box, &QCheckBox::clicked, box,
                     [onChange = std::move(onChange)](bool isOn) { callGuarded(onChange, isOn); });
    return box;
}

QRadioButton* radioButton(const QString& title, Handler onSelect) {
    return connected(new QRadioButton(escapedTitle(title)), std::move(onSelect));
}

QPushButton* button(const QString& title, Handler onPress) {
    auto* made = connected(new QPushButton(escapedTitle(title)), std::move(onPress));
    made->setAutoDefault(false);
    made->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return made;
}

QPushButton* defaultButton(const QString& title, Handler onPress) {
    return connected(new PrimaryDialogButton(title), std::move(onPress));
}

QPushButton* symbolButton(std::string_view symbol, const QString& title, Handler onPress) {
    QPushButton* made = withHelp(button({}, std::move(onPress)), title);
    made->setIcon(symbolIcon(symbol));
    made->setAccessibleName(title);
    made->setFixedWidth(symbolButtonWidth);
    return made;
}

void setTitle(QAbstractButton& button, const QString& title) {
    button.setText(escapedTitle(title));
}

QLineEdit* textField(const QString& placeholder, TextHandler onEdit) {
    auto* field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    // Qt's own limit would silently cut a pasted link or token.
    field->setMaxLength(std::numeric_limits<int>::max());
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [onEdit = std::move(onEdit)](const QString& text) { callGuarded(onEdit, text); });
    return field;
}

QLineEdit* secureField(const QString& placeholder, TextHandler onEdit) {
    QLineEdit* field = textField(placeholder, std::move(onEdit));
    field->setEchoMode(QLineEdit::Password);
    return field;
}

NumberField::NumberField(ValueRange range, int maximumFractionDigits, ValueHandler onChange)
    : range_(range),
      maximumFractionDigits_(maximumFractionDigits),
      onChange_(std::move(onChange)),
      value_(range.minimum) {
    setAlignment(Qt::AlignRight);
    setFixedWidth(numberFieldWidth);
    showValue();
}

void NumberField::setValue(double value) {
    if (std::exchange(value_, value) != value || !isModified()) {
        showValue();
    }
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    // The Return that commits a number does not also press the default button.
    if (isReturnKey(*event) && isModified()) {
        commit();
    } else {
        QLineEdit::keyPressEvent(event);
    }
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (isModified() && event->reason() != Qt::PopupFocusReason) {
        commit();
    }
}

void NumberField::commit() {
    bool isNumber = false;
    double typed = numberLocale().toDouble(text(), &isNumber);
    if (!isNumber || !std::isfinite(typed)) {
        showValue();
        return;
    }
    if (range_.step > 0) {
        typed = range_.minimum + std::round((typed - range_.minimum) / range_.step) * range_.step;
    }
    value_ = clamped(typed, range_.minimum, range_.maximum);
    showValue();
    callGuarded(onChange_, value_);
}

void NumberField::showValue() {
    const double scale = std::pow(10, maximumFractionDigits_);
    // Adding zero turns a negative zero into the plain one.
    const double shown = std::round(value_ * scale) / scale + 0.0;
    const QString formatted = numberLocale().toString(shown, 'f', QLocale::FloatingPointShortest);
    if (formatted != text()) {
        setText(formatted);
    }
    setModified(false);
}

PopUpBase::PopUpBase(std::function<void(int)> onChoose) {
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(AdjustToContents);
    // A long entry, such as a device's name, is cut short in place of widening the window.
    setMinimumWidth(fontMetrics().averageCharWidth() * leastPopUpCharacters);
    connect(this, &QComboBox::activated, this,
            [onChoose = std::move(onChoose)](int index) { callGuarded(onChoose, index); });
}

void PopUpBase::wheelEvent(QWheelEvent* event) {
    // Scrolling through a window must not change the settings that pass under the pointer.
    event->ignore();
}

} // namespace parvex::ui
