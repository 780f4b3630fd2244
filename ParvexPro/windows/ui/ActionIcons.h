#pragma once

#include "ParvexPro/windows/KeyboardShortcutAction.h"

#include <QIcon>

namespace parvex::windows {

/// In the accent colour; null for an action without a symbol.
[[nodiscard]] QIcon actionIcon(KeyboardShortcutAction action);

} // namespace parvex::windows
