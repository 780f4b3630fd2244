#pragma once

#include "platform/api/Keys.h"

#include <QObject>

namespace parvex::windows {

/// While it lives, the handler sees every key press of this application first, and true keeps the key from the open
/// menu. The handler may destroy it.
class MenuKeyMonitor final : public QObject {
public:
    using KeyDownHandler = std::function<bool(const platform::KeyPress&)>;

    MenuKeyMonitor(const platform::Keyboard& keyboard, KeyDownHandler keyDownHandler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const platform::Keyboard& keyboard_;
    KeyDownHandler keyDownHandler_;
};

} // namespace parvex::windows
