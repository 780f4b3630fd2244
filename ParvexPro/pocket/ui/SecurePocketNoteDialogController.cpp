#include "ParvexPro/pocket/ui/SecurePocketNoteDialogController.h"

#include "ParvexPro/ui-kit/Forms.h"
#include "ParvexPro/ui-kit/Placement.h"

namespace parvex::pocket {
namespace {

constexpr QSize contentSize(460, 310);
constexpr QMargins margins(24, 24, 24, 24);
constexpr int spacing = 14;
constexpr int buttonSpacing = 12;
constexpr int fieldHeight = 28;
constexpr int buttonHeight = 32;

QLineEdit* noteField(const QString& placeholder) {
    QLineEdit* field = ui::textField(placeholder);
    field->setMinimumHeight(fieldHeight);
    // Qt would silently cut a pasted text at 32,767 characters.
    field->setMaxLength(std::numeric_limits<int>::max());
    return field;
}

} // namespace

SecurePocketNoteDialogController::SecurePocketNoteDialogController(const platform::Screens& screens)
    : screens_(screens),
      titleField_(noteField(ui::localized("Title"))),
      bodyField_(noteField(ui::localized("Private note"))) {
    setWindowTitle(ui::localized("New Private Note"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setModal(true);
    setFixedSize(contentSize);
    buildNoteDialogContent();
}

std::optional<SecurePocketNoteDraft> SecurePocketNoteDialogController::runNoteDialog() {
    titleField_->setFocus();
    ui::centerOnScreen(screens_, *this);
    ui::bringForward(*this);
    if (exec() != Accepted) {
        return std::nullopt;
    }
    return SecurePocketNoteDraft{ui::plain(titleField_->text()), ui::plain(bodyField_->text())};
}

void SecurePocketNoteDialogController::buildNoteDialogContent() {
    QPushButton* cancel = ui::button(ui::localized("Cancel"), [this] { reject(); });
    QPushButton* save = ui::defaultButton(ui::localized("Save"), [this] { accept(); });
    QHBoxLayout* buttons = ui::row({}, buttonSpacing);
    for (QPushButton* button : {cancel, save}) {
        button->setMinimumHeight(buttonHeight);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    QVBoxLayout* content = ui::column(
        {
            ui::label(ui::localized("New Private Note"), {.size = 20, .weight = QFont::DemiBold}),
            ui::note(ui::localized("The note body is encrypted before it is written to disk."), ui::bodyFontSize),
            ui::column({titleField_, bodyField_}),
            ui::Stretch{},
            buttons,
        },
        spacing);
    content->setContentsMargins(margins);
    setLayout(content);
    // A dialog learns of its default button only once that lies in it.
    save->setDefault(true);
}

} // namespace parvex::pocket
