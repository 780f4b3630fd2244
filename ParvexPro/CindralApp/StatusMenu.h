#pragma once

#include "ParvexPro/ui-kit/Feature.h"

#include <span>

namespace parvex::app {

/// Lets the features fill the menu section by section, and ends it with Settings, Help and Quit. The shell's own
/// rows come from a feature too, the last.
void buildStatusMenu(QMenu& menu, std::span<ui::Feature* const> features, std::function<void()> quit);

} // namespace parvex::app
