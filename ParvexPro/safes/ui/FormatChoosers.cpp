#include "ParvexPro/safes/ui/FormatChoosers.h"

#include "ParvexPro/safes/SafeDialogs.h"
#include "ParvexPro/safes/ui/ArchiveFormatRowView.h"
#include "ParvexPro/ui-kit/Forms.h"

namespace parvex::safes {
namespace {

using Format = SecureArchiveFileFormat;
using platform::Alert;
using ui::localized;

constexpr int columnWidth = 260;
constexpr int columnSpacing = 24;
constexpr int typeRowWidth = 396;
constexpr ui::Space spaceAbovePassword{8};

QWidget* sectionHeaderLabel(const QString& text) {
    return ui::label(text, {.size = 12, .weight = QFont::DemiBold, .tone = ui::Tone::secondary});
}

QLineEdit* passwordField(const QString& placeholder) {
    QLineEdit* field = ui::secureField(placeholder);
    field->setFixedWidth(columnWidth);
    return field;
}

Alert chooserAlert(std::string_view title, std::string message, std::string_view action) {
    return {.title = localizedString(title),
            .message = std::move(message),
            .buttons = {localizedString(action), localizedString("Cancel")},
            .placement = Alert::Placement::nearPointer};
}

} // namespace

ArchiveOperationSplitController::ArchiveOperationSplitController(const platform::Screens& screens,
                                                                 std::span<const Format> formats)
    : passwordField_(passwordField(localized("Password"))),
      confirmationField_(passwordField(localized("Confirm Password"))) {
    const std::string message =
        localizedString("Choose a format, then encrypt it with a password or compress it without one.");
    alert_.emplace(screens, chooserAlert("Compress or Encrypt", message, "Encrypt"), makeColumns(formats));
    alert_->shouldAnswer = [this](std::size_t button) { return button != 0 || confirmArchiveOperation(); };
    rows_.buttons().front()->setChecked(true);
    passwordField_->setFocus();
}

std::optional<SafeWindows::Operation> ArchiveOperationSplitController::run() {
    if (!alert_->run().isFirstButton()) {
        return std::nullopt;
    }
    SafeWindows::Operation operation{selectedChoice_};
    if (selectedChoice_.operation == ArchiveCreateOperation::encrypt) {
        operation.password = ui::plain(passwordField_->text());
    }
    return operation;
}

QWidget* ArchiveOperationSplitController::makeColumns(std::span<const Format> formats) {
    ui::LayoutItems encrypt{sectionHeaderLabel(localized("Encrypt (password)"))};
    for (const Format format : formats) {
        encrypt.emplace_back(makeRow({format, ArchiveCreateOperation::encrypt}));
    }
    encrypt.insert(encrypt.end(), {spaceAbovePassword, passwordField_, confirmationField_});

    const ui::LayoutItems compress{sectionHeaderLabel(localized("Compress (no password)")),
                                   makeRow({Format::sevenZip, ArchiveCreateOperation::compress}),
                                   makeRow({Format::zip, ArchiveCreateOperation::compress}), ui::Stretch{}};
    return ui::container(ui::row({ui::column(encrypt), ui::column(compress)}, columnSpacing));
}

QWidget* ArchiveOperationSplitController::makeRow(ArchiveOperationChoice choice) {
    std::optional<QString> detail;
    if (choice.operation == ArchiveCreateOperation::compress) {
        detail = localized("Compressed, no password. Opens in common archive apps.");
    }
    return new ArchiveFormatRowView(choice.format, columnWidth, detail, rows_,
                                    [this, choice] { selectChoice(choice); });
}

void ArchiveOperationSplitController::selectChoice(ArchiveOperationChoice choice) {
    selectedChoice_ = choice;
    updateOperationControls();
}

void ArchiveOperationSplitController::updateOperationControls() {
    const bool encrypts = selectedChoice_.operation == ArchiveCreateOperation::encrypt;
    ui::setTitle(alert_->button(0), localized(encrypts ? "Encrypt" : "Compress"));
    for (QLineEdit* field : {passwordField_, confirmationField_}) {
        field->setEnabled(encrypts);
        if (!encrypts) {
            field->clear();
        }
    }
}

bool ArchiveOperationSplitController::confirmArchiveOperation() {
    if (selectedChoice_.operation == ArchiveCreateOperation::compress) {
        return true;
    }
    const auto problem = passwordEntryProblem(ui::plain(passwordField_->text()), ui::plain(confirmationField_->text()));
    if (problem) {
        alert_->setErrorText(ui::qt(*problem));
    }
    return !problem;
}

ArchiveFormatChoiceController::ArchiveFormatChoiceController(const platform::Screens& screens,
                                                             SafeWindows::Target target,
                                                             std::span<const Format> formats)
    : alert_(screens,
             chooserAlert(target == SafeWindows::Target::existingFile ? "Choose Existing Encrypted File Type"
                                                                      : "Choose New Encrypted File Type",
                          {}, "Continue"),
             makeRows(formats)) {
    rows_.buttons().front()->setChecked(true);
    rows_.buttons().front()->setFocus();
}

std::optional<Format> ArchiveFormatChoiceController::run() {
    return alert_.run().isFirstButton() ? std::optional(selectedFormat_) : std::nullopt;
}

QWidget* ArchiveFormatChoiceController::makeRows(std::span<const Format> formats) {
    ui::LayoutItems rows;
    for (const Format format : formats) {
        rows.emplace_back(new ArchiveFormatRowView(format, typeRowWidth, std::nullopt, rows_,
                                                   [this, format] { selectedFormat_ = format; }));
    }
    return ui::container(ui::column(rows));
}

} // namespace parvex::safes
