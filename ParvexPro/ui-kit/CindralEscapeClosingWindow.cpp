#include "ParvexPro/ui-kit/CindralEscapeClosingWindow.h"

#include "ParvexPro/ui-kit/Controls.h"
#include "ParvexPro/ui-kit/KeyPresses.h"
#include "ParvexPro/ui-kit/Placement.h"
#include "ParvexPro/ui-kit/Strings.h"

namespace parvex::ui {
namespace {

constexpr QMargins contentMargins(24, 22, 24, 18);
/// Left free of the screen's height for the window's frame, until the window manager has told its size.
constexpr int frameAllowance = 40;

QPushButton* defaultButtonOf(const QWidget& window) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->isDefault() && button->window() == &window && button->isVisibleTo(&window)) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

CindralEscapeClosingWindow::CindralEscapeClosingWindow(const QString& title, QSize contentSize, Sizing sizing)
    : contentSize_(contentSize), sizing_(sizing) {
    setWindowTitle(title);
    setAttribute(Qt::WA_QuitOnClose, false);
    if (sizing == Sizing::fitsContent) {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    }
    resize(contentSize);
}

void CindralEscapeClosingWindow::setContent(LayoutItem content) {
    QVBoxLayout* root = column({content});
    root->setContentsMargins(contentMargins);
    if (sizing_ == Sizing::fitsContent) {
        root->setSizeConstraint(QLayout::SetNoConstraint);
    }
    setLayout(root);
    fitToContent();
}

void CindralEscapeClosingWindow::present() {
    // Placed anew each time it comes up; where the user moves it afterwards is the user's choice.
    isBeingPlaced_ = isBeingPlaced_ || !isVisible();
    if (!std::exchange(wasPresented_, true)) {
        fitToContent();
        centerOnScreen(*this);
    }
    bringForward(*this);
}

QWidget* CindralEscapeClosingWindow::doneButton() {
    return defaultButton(localized("Done"), [this] { close(); });
}

bool CindralEscapeClosingWindow::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest && sizing_ == Sizing::fitsContent) {
        fitToContent();
    }
    const bool result = QWidget::event(event);
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isBeingPlaced_ && isFramed()) {
        isBeingPlaced_ = false;
        keepInsideWorkArea();
    }
    return result;
}

void CindralEscapeClosingWindow::keyPressEvent(QKeyEvent* event) {
    if (isCancelKey(*event)) {
        close();
    } else if (QPushButton* button = isReturnKey(*event) ? defaultButtonOf(*this) : nullptr) {
        button->click();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void CindralEscapeClosingWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    callGuarded(onClose);
}

void CindralEscapeClosingWindow::fitToContent() {
    const QLayout* root = layout();
    if (root == nullptr) {
        return;
    }
    const int width = std::max(contentSize_.width(), root->minimumSize().width());
    const bool wraps = root->hasHeightForWidth();
    const int leastHeight = wraps ? root->minimumHeightForWidth(width) : root->minimumSize().height();
    const int naturalHeight = wraps ? root->heightForWidth(width) : root->sizeHint().height();
    const int wantedHeight = contentSize_.height() > 0 ? contentSize_.height() : naturalHeight;
    const QRect area = isFramed() ? availableArea(frameGeometry().center()) : availableArea();
    const QSize size(width, std::max(leastHeight, std::min(wantedHeight, area.height() - decorationHeight())));
    if (sizing_ == Sizing::fitsContent) {
        setFixedSize(size);
    } else {
        resize(size);
    }
}

bool CindralEscapeClosingWindow::isFramed() const {
    return isVisible() && frameGeometry() != geometry();
}

int CindralEscapeClosingWindow::decorationHeight() const {
    return isFramed() ? frameGeometry().height() - height() : frameAllowance;
}

void CindralEscapeClosingWindow::keepInsideWorkArea() {
    if (!isFramed() || isMaximized() || isFullScreen()) {
        return;
    }
    const QRect area = availableArea(frameGeometry().center());
    const int decorations = decorationHeight();
    if (frameGeometry().height() > area.height()) {
        // A window that the user cannot resize is fitted again, now that the frame's height is known.
        if (sizing_ == Sizing::fitsContent) {
            fitToContent();
        } else if (height() > minimumHeight()) {
            resize(width(), std::max(minimumHeight(), area.height() - decorations));
        }
    }
    const QRect frame = frameGeometry();
    if (const QRect inside = keptInside(frame, area); inside != frame) {
        move(inside.topLeft());
    }
}

} // namespace parvex::ui
