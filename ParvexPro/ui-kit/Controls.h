#pragma once

#include "ParvexPro/ui-kit/Guard.h"
#include "ParvexPro/ui-kit/Slider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <optional>
#include <string_view>
#include <vector>

// Every handler here is called for the user's changes only, so a refresh may set a control without saving anything.

namespace parvex::ui {

[[nodiscard]] QCheckBox* checkBox(const QString& title, std::function<void(bool isOn)> onChange);
[[nodiscard]] QRadioButton* radioButton(const QString& title, Handler onSelect);
[[nodiscard]] QPushButton* button(const QString& title, Handler onPress);
/// The accented button that answers Return.
[[nodiscard]] QPushButton* defaultButton(const QString& title, Handler onPress);
/// Shows only the symbol; the title is its tool tip and accessible name.
[[nodiscard]] QPushButton* symbolButton(std::string_view symbol, const QString& title, Handler onPress);

/// In place of `QAbstractButton::setText`, which gives "&" a meaning.
void setTitle(QAbstractButton& button, const QString& title);

using TextHandler = std::function<void(const QString& text)>;

[[nodiscard]] QLineEdit* textField(const QString& placeholder = {}, TextHandler onEdit = {});
[[nodiscard]] QLineEdit* secureField(const QString& placeholder = {}, TextHandler onEdit = {});

/// A field for a number, in the application's language. Return or leaving it commits what was typed, clamped to the
/// range; what is no number is put back. A value that is only looked at is never rounded to the digits shown.
class NumberField : public QLineEdit {
public:
    NumberField(ValueRange range, int maximumFractionDigits, ValueHandler onChange);

    [[nodiscard]] double value() const { return value_; }
    /// Leaves the user's typing alone unless the value is a new one.
    void setValue(double value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commit();
    void showValue();

    ValueRange range_;
    int maximumFractionDigits_;
    ValueHandler onChange_;
    double value_;
};

/// What every `PopUp` does, whatever its values are.
class PopUpBase : public QComboBox {
protected:
    explicit PopUpBase(std::function<void(int index)> onChoose);

    void wheelEvent(QWheelEvent* event) override;
};

/// A pop-up whose entries stand for values, usually the cases of an enumeration or identifiers. While nothing is
/// selected it shows its `placeholderText`.
template <class Type>
class PopUp : public PopUpBase {
public:
    struct Choice {
        Type value;
        QString title;

        bool operator==(const Choice&) const = default;
    };

    PopUp(std::vector<Choice> choices, std::function<void(const Type&)> onChange)
        : PopUpBase(
              [this, onChange = std::move(onChange)](int index) { callGuarded(onChange, choices_[index].value); }) {
        setChoices(std::move(choices));
        setCurrentIndex(choices_.empty() ? -1 : 0);
    }

    /// The selected value stays selected when it is still there.
    void setChoices(std::vector<Choice> choices) {
        if (choices == choices_) {
            return;
        }
        const auto former = selected();
        choices_ = std::move(choices);
        clear();
        for (const Choice& choice : choices_) {
            addItem(choice.title);
        }
        select(former);
    }

    [[nodiscard]] std::optional<Type> selected() const {
        return currentIndex() < 0 ? std::nullopt : std::optional(choices_[currentIndex()].value);
    }

    /// A value that is not among the choices selects nothing.
    void select(const std::optional<Type>& value) {
        const auto found = std::ranges::find_if(choices_, [&](const Choice& choice) { return choice.value == value; });
        setCurrentIndex(found == choices_.end() ? -1 : static_cast<int>(found - choices_.begin()));
    }

private:
    std::vector<Choice> choices_;
};

template <class Type>
[[nodiscard]] PopUp<Type>* popUp(std::vector<typename PopUp<Type>::Choice> choices,
                                 std::type_identity_t<std::function<void(const Type&)>> onChange) {
    return new PopUp<Type>(std::move(choices), std::move(onChange));
}

} // namespace parvex::ui
