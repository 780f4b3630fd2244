#include "ParvexPro/input/ui/AccessibilityRow.h"

#include "ParvexPro/ui-kit/Strings.h"

namespace parvex::input {

AccessibilityRow::AccessibilityRow(ui::FormGrid& grid, const QString& purpose, ui::Handler requestPermission)
    : permissionStatusLabel_(ui::label()), permissionButton_(ui::button({}, std::move(requestPermission))) {
    ui::setHelp(*grid.addRow(ui::localized("Accessibility"), permissionStatusLabel_, permissionButton_), purpose);
}

void AccessibilityRow::setGranted(bool isGranted, bool canOpenSettings) {
    permissionStatusLabel_->setText(isGranted ? ui::localized("Granted") : ui::localized("Needed"));
    permissionStatusLabel_->setTone(isGranted ? ui::Tone::success : ui::Tone::warning);
    ui::setTitle(*permissionButton_, isGranted ? ui::localized("Open Settings") : ui::localized("Grant Access"));
    permissionButton_->setVisible(!isGranted || canOpenSettings);
}

} // namespace parvex::input
