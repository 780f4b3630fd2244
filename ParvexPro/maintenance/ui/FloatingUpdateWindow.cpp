#include "ParvexPro/maintenance/ui/FloatingUpdateWindow.h"

#include "ParvexPro/ui-kit/Placement.h"

#include <QLabel>
#include <QProgressBar>
#include <QWindow>

namespace parvex::maintenance {
namespace {

constexpr int windowWidth = 440;
constexpr int itemSpacing = 16;
/// Makes 36 points with the window's own margin.
constexpr int sideInset = 12;
constexpr int progressBarWidth = 250;

} // namespace

void raiseToFront(const platform::Screens& screens, QWidget& window) {
    if (!window.isVisible()) {
        ui::centerOnScreen(screens, window);
    }
    ui::bringForward(window);
    // Through the native window: changing the widget's flags would hide it.
    window.windowHandle()->setFlag(Qt::WindowStaysOnTopHint);
}

FloatingUpdateWindow::FloatingUpdateWindow(const platform::Screens& screens, const QString& title, int height)
    : CindralEscapeClosingWindow(screens, title, {windowWidth, height}) {
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

void FloatingUpdateWindow::setCenteredContent(const std::vector<QWidget*>& items) {
    QVBoxLayout* stack = ui::column({ui::Stretch{}}, itemSpacing);
    stack->setContentsMargins(sideInset, 0, sideInset, 0);
    for (QWidget* item : items) {
        auto* label = qobject_cast<QLabel*>(item);
        if (label != nullptr) {
            label->setAlignment(Qt::AlignCenter);
        }
        // A label without a width of its own wraps at the edges of the column; everything else stands in its middle.
        const bool fillsWidth = label != nullptr && label->minimumWidth() < label->maximumWidth();
        stack->addWidget(item, 0, fillsWidth ? Qt::Alignment() : Qt::AlignHCenter);
    }
    ui::append(*stack, ui::Stretch{});
    setContent(stack);
}

QProgressBar* FloatingUpdateWindow::makeProgressBar() const {
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(progressBarWidth);
    bar->setAccessibleName(windowTitle());
    return bar;
}

} // namespace parvex::maintenance
