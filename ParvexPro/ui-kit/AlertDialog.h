#pragma once

#include "platform/api/Dialogs.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QScrollArea;

namespace parvex::platform {
class Screens;
} // namespace parvex::platform

namespace parvex::ui {

class Label;

/// The one alert window. A flow asks through `platform::Dialogs`; a chooser that needs controls of its own makes
/// one of these with an accessory. Its texts are never read as markup, and a long message scrolls.
class AlertDialog : public QDialog, public platform::RunningAlert {
public:
    /// Takes over the accessory, which stands between the message and the fields.
    AlertDialog(const platform::Screens& screens, const platform::Alert& alert, QWidget* accessory = nullptr);

    platform::AlertAnswer run(const platform::Dialogs::WhileShown& whileShown = nullptr);

    void setMessage(std::string_view message) override;
    void dismiss() override;
    /// An empty text hides the line.
    void setErrorText(const QString& text);

    [[nodiscard]] QPushButton& button(std::size_t index) const { return *buttons_.at(index); }
    [[nodiscard]] QLineEdit& field(std::size_t index) const { return *fields_.at(index); }

    /// Asked when a button is pressed; false keeps the alert open.
    std::function<bool(std::size_t button)> shouldAnswer;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    [[nodiscard]] QLayout* makeBody(const platform::Alert& alert, QWidget* accessory);
    [[nodiscard]] QLayout* makeField(const platform::AlertField& description);
    [[nodiscard]] QLayout* makeButtons(std::vector<std::string> titles);
    void assignEscapeToLastAlertButton();
    void answer(std::size_t button);
    void fitToContent();
    void place();

    const platform::Screens& screens_;
    platform::Alert::Placement placement_;
    QScrollArea* texts_ = nullptr;
    Label* message_ = nullptr;
    Label* errorText_ = nullptr;
    std::vector<QLineEdit*> fields_;
    std::vector<QPushButton*> buttons_;
    QPushButton* escapeButton_ = nullptr;
    std::optional<std::size_t> answer_;
    bool hasEnded_ = false;
    Subscription whileShown_;
};

} // namespace parvex::ui
