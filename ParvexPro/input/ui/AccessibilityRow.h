#pragma once

#include "ParvexPro/ui-kit/FormGrid.h"

namespace parvex::input {

/// The row of a settings window that shows the Accessibility permission and asks for it. The grid owns its widgets.
class AccessibilityRow {
public:
    AccessibilityRow(ui::FormGrid& grid, const QString& purpose, ui::Handler requestPermission);

    /// Once it is granted, the button only opens the settings, and so is offered only where they can be opened.
    void setGranted(bool isGranted, bool canOpenSettings);

private:
    ui::Label* permissionStatusLabel_;
    QPushButton* permissionButton_;
};

} // namespace parvex::input
