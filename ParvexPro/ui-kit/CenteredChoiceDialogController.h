#pragma once

#include <QString>

namespace parvex::platform {
class Screens;
} // namespace parvex::platform

namespace parvex::ui {

/// Asks to confirm or cancel, under the application's icon, in the middle of the screen and above other windows.
class CenteredChoiceDialogController {
public:
    enum class Result { confirmed, cancelled };

    struct Content {
        QString title;
        QString message;
        QString confirmTitle;
        QString cancelTitle; ///< empty for a dialog with one button
    };

    CenteredChoiceDialogController(const platform::Screens& screens, Content content)
        : screens_(screens), content_(std::move(content)) {}

    /// Return confirms. Escape, closing the dialog and quitting cancel.
    [[nodiscard]] Result run() const;

private:
    const platform::Screens& screens_;
    Content content_;
};

} // namespace parvex::ui
