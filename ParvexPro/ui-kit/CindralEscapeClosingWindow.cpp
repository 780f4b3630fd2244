#include "ParvexPro/ui-kit/CindralEscapeClosingWindow.h"

#include "ParvexPro/ui-kit/Controls.h"
#include "ParvexPro/ui-kit/KeyPresses.h"
#include "ParvexPro/ui-kit/Placement.h"
#include "ParvexPro/ui-kit/Strings.h"

#include <QScopedValueRollback>

namespace parvex::ui {
namespace {

constexpr QMargins contentMargins(24, 22, 24, 18);
/// Left free of the screen's height for the window's frame, until the window manager has told its size.
constexpr int frameAllowance = 40;
/// Enough for a window manager that frames a window in a corner first and then where it was asked to.
constexpr int placementMoves = 4;

QPushButton* defaultButtonOf(const QWidget& window) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->isDefault() && button->window() == &window && button->isVisibleTo(&window)) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

CindralEscapeClosingWindow::CindralEscapeClosingWindow(const platform::Screens& screens, const QString& title,
                                                       QSize contentSize, Sizing sizing)
    : screens_(screens), contentSize_(contentSize), sizing_(sizing) {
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

void CindralEscapeClosingWindow::present(Placement placement) {
    // Placed anew each time it comes up; where the user moves it afterwards is the user's choice, as long as it
    // comes up on the screen that the user is looking at.
    const bool comesUp = !isVisible();
    const bool isFirst = !std::exchange(wasPresented_, true);
    if (isFirst) {
        fitToContent();
    }
    std::optional<QPoint> centre;
    if (isFirst || placement == Placement::centred || (comesUp && !isOnPointerScreen(*this))) {
        centre = availableArea(screens_).center();
        centerOn(screens_, *this, *centre);
    }
    if (comesUp) {
        isBeingPlaced_ = true;
        centre_ = centre;
        placementsLeft_ = placementMoves;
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
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isBeingPlaced_ && !isRefitting_ &&
        isFramed(*this)) {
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
    const QRect area = isFramed(*this) ? availableArea(screens_, frameGeometry().center()) : availableArea(screens_);
    const QSize size(width, std::max(leastHeight, std::min(wantedHeight, area.height() - decorationHeight())));
    if (sizing_ == Sizing::fitsContent) {
        setFixedSize(size);
    } else {
        resize(size);
    }
    return size;
}

int CindralEscapeClosingWindow::decorationHeight() const {
    return isFramed(*this) ? frameGeometry().height() - height() : frameAllowance;
}

void CindralEscapeClosingWindow::keepInsideWorkArea() {
    if (!isFramed(*this) || isMaximized() || isFullScreen()) {
        isBeingPlaced_ = false;
        return;
    }
    const QRect frame = frameGeometry();
    const QRect area = availableArea(screens_, centre_.value_or(frame.center()));
    const QSize former = size();
    QSize fitted = former;
    {
        // The resize comes back at once as an event, which must not place the window from the former frame.
        const QScopedValueRollback isRefitting(isRefitting_, true);
        if (sizing_ == Sizing::fitsContent) {
            // Fitted again now that the frame's height is known: shorter where the frame would not fit, and taller
            // where the allowance kept room that the frame does not take. Placed only after that, so that it never
            // grows later across the area's edge.
            fitted = fitToContent();
        } else if (frame.height() > area.height() && height() > minimumHeight()) {
            fitted.setHeight(std::max(minimumHeight(), area.height() - decorationHeight()));
            resize(fitted);
        }
    }
    // The window manager keeps the frame's top left where it is as the window changes size. It may first frame the
    // window for a moment somewhere else, such as across the screen's corner: then it is placed again, centred where
    // it was centred, until a frame of the window manager's lies inside the area.
    const QRect changed(frame.topLeft(), frame.size() + (fitted - former));
    if (area.contains(changed) || --placementsLeft_ <= 0) {
        isBeingPlaced_ = false;
    }
    QRect wanted = changed;
    if (centre_ && isBeingPlaced_) {
        wanted.moveCenter(*centre_);
    }
    wanted = keptInside(wanted, area);
    if (wanted.topLeft() != frame.topLeft()) {
        move(wanted.topLeft());
    }
}

} // namespace parvex::ui
