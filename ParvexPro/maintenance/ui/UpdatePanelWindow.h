#pragma once

#include "ParvexPro/maintenance/ui/FloatingUpdateWindow.h"
#include "ParvexPro/ui-kit/Labels.h"
#include "platform/updater/StandardUserDriver.h"

namespace parvex::maintenance {

/// The window in which an update is offered, downloaded and installed.
class UpdatePanelWindow final : public platform::UpdatePanel, private FloatingUpdateWindow {
public:
    explicit UpdatePanelWindow(const platform::Screens& screens);

    void showContents(const Contents& contents) override;
    void setProgress(double fraction) override;
    void bringToFront() override { raiseToFront(screens(), *this); }
    void dismiss() override;

private:
    ui::Label* heading_;
    ui::Label* message_;
    QProgressBar* progress_;
    QHBoxLayout* buttons_;
};

} // namespace parvex::maintenance
