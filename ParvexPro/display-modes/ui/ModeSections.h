#pragma once

#include "ParvexPro/display-modes/ParvexProDisplayResolutionWindowController.h"

class QWidget;

namespace parvex::displays {

[[nodiscard]] QWidget* makeDisplayIdentitySection(const ParvexProDisplayResolutionDisplay& display);
[[nodiscard]] QWidget* makeModeTableSection(ParvexProDisplayResolutionWindowController& controller);

} // namespace parvex::displays
