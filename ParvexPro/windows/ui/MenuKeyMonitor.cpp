#include "ParvexPro/windows/ui/MenuKeyMonitor.h"

#include "ParvexPro/ui-kit/Guard.h"
#include "ParvexPro/ui-kit/KeyPresses.h"

#include <QCoreApplication>

namespace parvex::windows {

MenuKeyMonitor::MenuKeyMonitor(const platform::Keyboard& keyboard, KeyDownHandler keyDownHandler)
    : keyboard_(keyboard), keyDownHandler_(std::move(keyDownHandler)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool MenuKeyMonitor::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    bool isHandled = false;
    if (const auto key = ui::keyPress(static_cast<const QKeyEvent&>(*event), keyboard_)) {
        ui::runGuarded([&isHandled, &key, handler = keyDownHandler_] { isHandled = handler(*key); });
    }
    return isHandled;
}

} // namespace parvex::windows
