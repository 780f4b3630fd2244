#pragma once

#include "ParvexPro/pocket/SecurePocketView.h"

#include <QDialog>

class QLineEdit;

namespace parvex::platform {
class Screens;
} // namespace parvex::platform

namespace parvex::pocket {

/// The modal dialog that asks for a private note. One is made for each note.
class SecurePocketNoteDialogController : public QDialog {
public:
    explicit SecurePocketNoteDialogController(const platform::Screens& screens);

    /// Nothing after Cancel, Escape or the close button.
    [[nodiscard]] std::optional<SecurePocketNoteDraft> runNoteDialog();

private:
    const platform::Screens& screens_;
    void buildNoteDialogContent();

    QLineEdit* titleField_;
    QLineEdit* bodyField_;
};

} // namespace parvex::pocket
