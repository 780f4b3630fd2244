#include "ParvexPro/maintenance/ui/UpdatePanelWindow.h"

#include "ParvexPro/ui-kit/Controls.h"
#include "ParvexPro/ui-kit/Strings.h"
#include "ParvexPro/ui-kit/Symbols.h"
#include "libs/foundation/Numbers.h"

#include <QProgressBar>

namespace parvex::maintenance {
namespace {

constexpr int iconSize = 88;
constexpr int progressSteps = 100;

} // namespace

UpdatePanelWindow::UpdatePanelWindow(const platform::Screens& screens)
    : FloatingUpdateWindow(screens, ui::localized("Software Update"), 0),
      heading_(ui::wrappingLabel({}, {.size = 17, .weight = QFont::DemiBold})),
      message_(ui::wrappingLabel({}, {.tone = ui::Tone::secondary})),
      progress_(makeProgressBar()),
      buttons_(ui::row({})) {
    setCenteredContent(
        {new ui::IconView(ui::appIcon(), iconSize), heading_, message_, progress_, ui::container(buttons_)});
}

void UpdatePanelWindow::showContents(const Contents& contents) {
    heading_->setText(ui::qt(contents.heading));
    message_->setText(ui::qt(contents.message));
    message_->setVisible(!contents.message.empty());
    progress_->setRange(0, 0);
    progress_->setVisible(contents.isBusy);

    ui::clear(*buttons_);
    onClose = contents.dismissal ? contents.dismissal->action : nullptr;
    if (contents.dismissal) {
        buttons_->addWidget(ui::button(ui::qt(contents.dismissal->title), [this] { close(); }));
    }
    if (contents.confirmation) {
        buttons_->addWidget(ui::defaultButton(ui::qt(contents.confirmation->title), contents.confirmation->action));
    }
    if (!isVisible()) {
        present();
    }
}

void UpdatePanelWindow::setProgress(double fraction) {
    progress_->setRange(0, progressSteps);
    progress_->setValue(rounded(fraction * progressSteps));
}

void UpdatePanelWindow::dismiss() {
    onClose = nullptr;
    hide();
}

} // namespace parvex::maintenance
