#pragma once

#include "ParvexPro/safes/SafeWindows.h"
#include "ParvexPro/ui-kit/Guard.h"
#include "ParvexPro/ui-kit/Labels.h"

#include <QProgressBar>

namespace parvex::safes {

/// The floating panel of one operation. It cannot be closed: Cancel, Escape and the window manager only ask the work
/// to stop.
class SecureArchiveProgressWindowController final : public QWidget, public ProgressPanel {
public:
    SecureArchiveProgressWindowController(const QString& title, ui::Handler onCancel);

    void applyProgress(const SecureArchiveProgress& progress) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ui::Handler onCancel_;
    ui::Label* statusLabel_;
    QProgressBar* progressIndicator_;
};

} // namespace parvex::safes
