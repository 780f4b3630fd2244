#include "ParvexPro/safes/ui/SecureArchiveProgressWindowController.h"

#include "ParvexPro/ui-kit/Forms.h"
#include "ParvexPro/ui-kit/KeyPresses.h"
#include "libs/foundation/Numbers.h"

namespace parvex::safes {
namespace {

constexpr QSize panelSize(420, 148);
constexpr QMargins margins(18, 16, 18, 14);
constexpr int spacing = 10;
/// The bar counts in `int`, which the bytes of a large file would overflow.
constexpr int barSteps = 10'000;

} // namespace

SecureArchiveProgressWindowController::SecureArchiveProgressWindowController(const QString& title, ui::Handler onCancel)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      onCancel_(std::move(onCancel)),
      statusLabel_(ui::label({}, {.size = 12, .tone = ui::Tone::secondary})),
      progressIndicator_(new QProgressBar) {
    setWindowTitle(title);
    setAttribute(Qt::WA_QuitOnClose, false);

    ui::Label* titleLabel = ui::label(title, {.size = 14, .weight = QFont::DemiBold});
    titleLabel->setElision(Qt::ElideRight);
    statusLabel_->setElision(Qt::ElideMiddle);
    progressIndicator_->setTextVisible(false);
    progressIndicator_->setAccessibleName(title);
    applyProgress({});

    setLayout(ui::column({titleLabel, statusLabel_, progressIndicator_,
                          ui::buttonRow({}, {ui::button(ui::localized("Cancel"), onCancel_)})},
                         spacing));
    layout()->setContentsMargins(margins);
    setFixedSize(panelSize.expandedTo(layout()->minimumSize()));
}

void SecureArchiveProgressWindowController::applyProgress(const SecureArchiveProgress& progress) {
    // A bar whose range is empty animates.
    const bool isDeterminate = progress.totalUnitCount >= 1;
    progressIndicator_->setRange(0, isDeterminate ? barSteps : 0);
    if (isDeterminate) {
        const double share =
            static_cast<double>(progress.completedUnitCount) / static_cast<double>(progress.totalUnitCount);
        progressIndicator_->setValue(rounded(clamped(share, 0.0, 1.0) * barSteps));
    }
    statusLabel_->setText(progress.currentPath ? ui::singleLine(ui::qt(*progress.currentPath))
                                               : ui::localized("Preparing…"));
}

void SecureArchiveProgressWindowController::keyPressEvent(QKeyEvent* event) {
    if (ui::isCancelKey(*event)) {
        ui::callGuarded(onCancel_);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void SecureArchiveProgressWindowController::closeEvent(QCloseEvent* event) {
    // The application closes its windows in order to quit, and a refusal would keep it running.
    event->setAccepted(!event->spontaneous());
    ui::callGuarded(onCancel_);
}

} // namespace parvex::safes
