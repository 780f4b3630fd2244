#pragma once

#include "ParvexPro/display-modes/ParvexProDisplayResolutionWindowController.h"

class QWidget;

namespace parvex::displays {

[[nodiscard]] QWidget* makeCuratedPresetsSection(ParvexProDisplayResolutionWindowController& controller,
                                                 const PresetStanding& standing);
[[nodiscard]] QWidget* makeInstalledPresetsSection(ParvexProDisplayResolutionWindowController& controller,
                                                   const PresetStanding& standing);

/// Gives an install button that tool tip, or the one that says why it cannot work.
void setInstallHelp(QWidget& button, const ParvexProDisplayResolutionWindowController& controller,
                    std::string_view helpKey);

} // namespace parvex::displays
