#include "ParvexPro/maintenance/ui/CenteredUpdateStatusWindowController.h"

#include "ParvexPro/ui-kit/Controls.h"
#include "ParvexPro/ui-kit/KeyPresses.h"
#include "ParvexPro/ui-kit/Symbols.h"

#include <QProgressBar>
#include <QTextLayout>

namespace parvex::maintenance {
namespace {

constexpr int windowHeight = 320;
constexpr int minimumButtonWidth = 124;
constexpr int checkingIconSize = 88;
constexpr int resultIconSize = 116;
constexpr double checkingFontSize = 17;
constexpr double resultFontSize = 24;
constexpr int informativeWidth = 340;
constexpr int informativeLineCount = 3;

/// As much of the text as the lines hold at that width, with an ellipsis where it had to be cut.
QString withinLines(const QString& text, const QFont& font, int width, int lineCount) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    int lastLineStart = 0;
    bool isCut = false;
    for (int number = 0; number <= lineCount; ++number) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        if (number == lineCount) {
            isCut = true;
        } else {
            lastLineStart = line.textStart();
        }
    }
    layout.endLayout();
    if (!isCut) {
        return text;
    }
    const QString lastLine = text.mid(lastLineStart).simplified() + QChar(0x2026);
    return text.left(lastLineStart) + QFontMetrics(font).elidedText(lastLine, Qt::ElideRight, width);
}

} // namespace

CenteredUpdateStatusWindowController::CenteredUpdateStatusWindowController(const platform::Screens& screens,
                                                                           platform::Queue& mainQueue,
                                                                           const QString& title, const QString& message,
                                                                           const QString& buttonTitle,
                                                                           ui::Handler cancellation)
    : FloatingUpdateWindow(screens, title, windowHeight),
      mainQueue_(mainQueue),
      cancellation_(std::move(cancellation)),
      iconView_(new QLabel),
      messageLabel_(ui::wrappingLabel()),
      informativeLabel_(ui::wrappingLabel({}, {.size = 15, .tone = ui::Tone::secondary})),
      progressIndicator_(makeProgressBar()),
      actionButton_(ui::button({}, [this] { performPrimaryAction(); })) {
    actionButton_->setMinimumWidth(minimumButtonWidth);
    informativeLabel_->setFixedWidth(informativeWidth);
    setCenteredContent({iconView_, messageLabel_, informativeLabel_, progressIndicator_, actionButton_});
    onClose = [this] { handleWindowClose(); };
    showCheckingState(message, buttonTitle);
}

void CenteredUpdateStatusWindowController::showCheckingState(const QString& message, const QString& buttonTitle) {
    isShowingResult_ = false;
    acknowledgement_ = nullptr;
    didAcknowledge_ = false;
    shouldRunCloseCallback_ = true;
    showHeading(checkingIconSize, message, checkingFontSize);
    informativeLabel_->clear();
    informativeLabel_->hide();
    progressIndicator_->show();
    ui::setTitle(*actionButton_, buttonTitle);
    actionButton_->setDefault(false);
}

void CenteredUpdateStatusWindowController::showResultState(const QString& title, const QString& text,
                                                           const QString& buttonTitle, ui::Handler acknowledgement) {
    isShowingResult_ = true;
    acknowledgement_ = std::move(acknowledgement);
    didAcknowledge_ = false;
    shouldRunCloseCallback_ = true;
    showHeading(resultIconSize, title, resultFontSize);
    informativeLabel_->setText(withinLines(text, informativeLabel_->font(), informativeWidth, informativeLineCount));
    informativeLabel_->show();
    progressIndicator_->hide();
    ui::setTitle(*actionButton_, buttonTitle);
    actionButton_->setDefault(true);
}

void CenteredUpdateStatusWindowController::showNow() {
    delayedShowTask_.reset();
    raiseToFront(screens(), *this);
}

void CenteredUpdateStatusWindowController::scheduleDelayedShow(Seconds delay) {
    delayedShowTask_ = mainQueue_.after(delay, [this] { raiseToFront(screens(), *this); });
}

void CenteredUpdateStatusWindowController::dismiss() {
    delayedShowTask_.reset();
    shouldRunCloseCallback_ = false;
    close();
}

void CenteredUpdateStatusWindowController::keyPressEvent(QKeyEvent* event) {
    if (ui::isCancelKey(*event)) {
        actionButton_->click();
    } else {
        FloatingUpdateWindow::keyPressEvent(event);
    }
}

void CenteredUpdateStatusWindowController::showHeading(int iconSize, const QString& message, double fontSize) {
    iconView_->setPixmap(ui::cachedAppIconImage(iconSize));
    messageLabel_->setText(message);
    messageLabel_->setFont(ui::systemFont(fontSize, QFont::DemiBold));
}

void CenteredUpdateStatusWindowController::performPrimaryAction() {
    answer();
    dismiss();
}

void CenteredUpdateStatusWindowController::handleWindowClose() {
    delayedShowTask_.reset();
    if (shouldRunCloseCallback_) {
        answer();
    }
    ui::callGuarded(onClosed);
}

void CenteredUpdateStatusWindowController::answer() {
    if (!isShowingResult_) {
        ui::callGuarded(cancellation_);
    } else if (!std::exchange(didAcknowledge_, true)) {
        ui::callGuarded(acknowledgement_);
    }
}

} // namespace parvex::maintenance
