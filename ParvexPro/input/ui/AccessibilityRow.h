#pragma once

#include "ParvexPro/ui-kit/FormGrid.h"

namespace parvex::input {

/// The row of a settings window that shows the Accessibility permission and asks for it. The grid owns its widgets.
class AccessibilityRow {
public:
    AccessibilityRow(ui::FormGrid& grid, const QString& purpose, ui::Handler requestPermission);

    void setGranted(bool isGranted);

private:
    ui::Label* permissionStatusLabel_;
    QPushButton* permissionButton_;
};

} // namespace parvex::input
