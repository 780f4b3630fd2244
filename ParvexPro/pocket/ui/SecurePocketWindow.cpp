#include "ParvexPro/pocket/ui/SecurePocketWindow.h"

#include "ParvexPro/pocket/ui/SecurePocketNoteDialogController.h"
#include "ParvexPro/ui-kit/Forms.h"

namespace parvex::pocket {
namespace {

constexpr QSize contentSize(520, 440);
constexpr QMargins margins(20, 20, 20, 20);
constexpr QMargins listInsets(12, 12, 12, 12);
constexpr int spacing = 12;
constexpr int rowLineSpacing = 3;
constexpr int leastListHeight = 220;

QLayout* makeRow(const PocketItemRow& row) {
    ui::Label* title = ui::label(ui::qt(row.title), {.size = 13, .weight = QFont::DemiBold});
    title->setElision(Qt::ElideRight);
    return ui::column({title, ui::label(ui::qt(row.detail), {.size = 11, .tone = ui::Tone::secondary})},
                      rowLineSpacing);
}

} // namespace

SecurePocketWindow::SecurePocketWindow(const platform::Screens& screens, SecurePocketVaultStore vaultStore,
                                       platform::Dialogs& dialogs, const platform::Pasteboard& pasteboard)
    : CindralEscapeClosingWindow(screens, ui::localized("Secure Pocket"), contentSize),
      controller_(std::move(vaultStore), *this, dialogs, pasteboard),
      listStack_(ui::column({})),
      statusLabel_(ui::label({}, {.tone = ui::Tone::secondary})) {
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    buildPocketWindowContent();
}

void SecurePocketWindow::buildPocketWindowContent() {
    QHBoxLayout* buttons = ui::row({
        ui::button(ui::localized("New Note"), [this] { controller_.createNote(); }),
        ui::button(ui::localized("Add Files"), [this] { controller_.addFiles(); }),
        ui::button(ui::localized("Save Clipboard"), [this] { controller_.saveClipboard(); }),
        ui::button(ui::localized("Import Package"), [this] { controller_.importPackage(); }),
        ui::button(ui::localized("Lock"), [this] { controller_.lockPocket(); }),
        ui::Stretch{},
    });

    listStack_->setContentsMargins(listInsets);
    QScrollArea* list = ui::scrollArea(listStack_);
    list->setFrameShape(QFrame::StyledPanel);
    list->setMinimumHeight(leastListHeight);

    QVBoxLayout* content = ui::column(
        {
            ui::label(ui::localized("Secure Pocket"), {.size = 22, .weight = QFont::DemiBold}),
            ui::note(ui::localized("Items are encrypted on this Mac before they are stored or packaged."),
                     ui::bodyFontSize),
            buttons,
            statusLabel_,
        },
        spacing);
    content->addWidget(list, 1);
    setContent(content);
    layout()->setContentsMargins(margins);
}

void SecurePocketWindow::showStatus(std::string_view status) {
    statusLabel_->setText(ui::qt(status));
}

void SecurePocketWindow::showRows(const std::vector<PocketItemRow>& rows) {
    ui::clear(*listStack_);
    for (const PocketItemRow& row : rows) {
        listStack_->addLayout(makeRow(row));
    }
}

void SecurePocketWindow::showNotice(std::string_view notice) {
    ui::clear(*listStack_);
    listStack_->addWidget(ui::note(ui::qt(notice), ui::bodyFontSize));
}

std::optional<SecurePocketNoteDraft> SecurePocketWindow::askForNote() {
    return SecurePocketNoteDialogController(screens()).runNoteDialog();
}

} // namespace parvex::pocket
