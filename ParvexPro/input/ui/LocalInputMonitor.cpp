#include "ParvexPro/input/ui/LocalInputMonitor.h"

#include "ParvexPro/ui-kit/Guard.h"
#include "ParvexPro/ui-kit/KeyPresses.h"

#include <QApplication>
#include <QMouseEvent>

namespace parvex::input {

namespace {

using platform::InputEvent;

bool isModifierKey(int key) {
    constexpr std::array modifierKeys{Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt,     Qt::Key_AltGr,
                                      Qt::Key_Meta,  Qt::Key_Super_L, Qt::Key_Super_R, Qt::Key_CapsLock};
    return std::ranges::find(modifierKeys, key) != modifierKeys.end();
}

class Monitor final : public QObject {
public:
    Monitor(const platform::Keyboard& keyboard, std::function<void(const InputEvent&)> handler)
        : keyboard_(keyboard), handler_(std::move(handler)) {}

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: reportKey(static_cast<const QKeyEvent&>(*event)); return true;
        case QEvent::MouseButtonPress: return reportButton(static_cast<const QMouseEvent&>(*event).button());
        default: return false;
        }
    }

private:
    void reportKey(const QKeyEvent& event) const {
        if (const auto keyCode = keyboard_.keyCodeForScanCode(event.nativeScanCode())) {
            const auto type = isModifierKey(event.key()) ? InputEvent::Type::flagsChanged : InputEvent::Type::keyDown;
            ui::callGuarded(
                handler_, InputEvent{.type = type, .keyCode = *keyCode, .flags = ui::modifierFlags(event.modifiers())});
        }
    }

    [[nodiscard]] bool reportButton(Qt::MouseButton button) const {
        if (button < Qt::MiddleButton) {
            return false;
        }
        // Qt has one bit a button, in the order of our numbers.
        const int number = std::countr_zero(static_cast<unsigned>(button));
        ui::callGuarded(handler_, InputEvent{.type = InputEvent::Type::otherMouseDown, .mouseButtonNumber = number});
        return true;
    }

    const platform::Keyboard& keyboard_;
    std::function<void(const InputEvent&)> handler_;
};

} // namespace

Subscription monitorLocalInput(const platform::Keyboard& keyboard, std::function<void(const InputEvent&)> handler) {
    auto* monitor = new Monitor(keyboard, std::move(handler));
    qApp->installEventFilter(monitor);
    return Subscription([monitor] {
        qApp->removeEventFilter(monitor);
        monitor->deleteLater();
    });
}

} // namespace parvex::input
