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

QSize CindralEscapeClosingWindow::fitToContent() {
    const QLayout* root = layout();
    if (root == nullptr) {
        return size();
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
    return size;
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
    const QRect frame = frameGeometry();
    const QRect area = availableArea(frame.center());
    const QSize former = size();
    QSize fitted = former;
    if (sizing_ == Sizing::fitsContent) {
        // Fitted again now that the frame's height is known: shorter where the frame would not fit, and taller where
        // the allowance kept room that the frame does not take. Placed only after that, so that it never grows later
        // across the area's edge.
        fitted = fitToContent();
    } else if (frame.height() > area.height() && height() > minimumHeight()) {
        fitted.setHeight(std::max(minimumHeight(), area.height() - decorationHeight()));
        resize(fitted);
    }
    // The window manager keeps the frame's top left where it is as the window changes size.
    const QRect changed(frame.topLeft(), frame.size() + (fitted - former));
    if (const QRect inside = keptInside(changed, area); inside != changed) {
        move(inside.topLeft());
    }
}

} // namespace parvex::ui
