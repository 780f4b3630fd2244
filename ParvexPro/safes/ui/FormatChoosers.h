#pragma once

#include "ParvexPro/safes/SafeWindows.h"
#include "ParvexPro/ui-kit/AlertDialog.h"

#include <QButtonGroup>

namespace parvex::safes {

/// The "Compress or Encrypt" alert, which also collects the new password. Run once.
class ArchiveOperationSplitController {
public:
    /// Rows only for `formats`; the Safe, which is always among them, is the starting choice.
    ArchiveOperationSplitController(const platform::Screens& screens, std::span<const SecureArchiveFileFormat> formats);

    [[nodiscard]] std::optional<SafeWindows::Operation> run();

private:
    [[nodiscard]] QWidget* makeColumns(std::span<const SecureArchiveFileFormat> formats);
    [[nodiscard]] QWidget* makeRow(ArchiveOperationChoice choice);
    void selectChoice(ArchiveOperationChoice choice);
    void updateOperationControls();
    /// False, with the reason in the alert, when the password will not do.
    [[nodiscard]] bool confirmArchiveOperation();

    ArchiveOperationChoice selectedChoice_;
    QButtonGroup rows_;
    QLineEdit* passwordField_;
    QLineEdit* confirmationField_;
    std::optional<ui::AlertDialog> alert_;
};

/// The alert that asks only for the type of file. Run once.
class ArchiveFormatChoiceController {
public:
    ArchiveFormatChoiceController(const platform::Screens& screens, SafeWindows::Target target,
                                  std::span<const SecureArchiveFileFormat> formats);

    [[nodiscard]] std::optional<SecureArchiveFileFormat> run();

private:
    [[nodiscard]] QWidget* makeRows(std::span<const SecureArchiveFileFormat> formats);

    SecureArchiveFileFormat selectedFormat_ = SecureArchiveFileFormat::safe;
    QButtonGroup rows_;
    ui::AlertDialog alert_;
};

} // namespace parvex::safes
