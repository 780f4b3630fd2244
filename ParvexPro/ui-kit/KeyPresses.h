#pragma once

#include "platform/api/Keys.h"

#include <QKeyEvent>

namespace parvex::ui {

/// Command is the Super key, and Option is Alt.
[[nodiscard]] platform::ModifierFlags modifierFlags(Qt::KeyboardModifiers modifiers);

/// Nothing for a modifier key by itself, and for a key that has no code.
[[nodiscard]] std::optional<platform::KeyPress> keyPress(const QKeyEvent& event, const platform::Keyboard& keyboard);

/// Escape without Control, Option, Shift or Command; or Command-period.
[[nodiscard]] bool isCancelKey(const QKeyEvent& event);
/// Return, or Enter on the keypad.
[[nodiscard]] bool isReturnKey(const QKeyEvent& event);

} // namespace parvex::ui
