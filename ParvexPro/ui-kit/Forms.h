#pragma once

// All that a settings window is written with:
//
//     auto* grid = new FormGrid(110, 72);
//     grid->addWideRow(glow_ = checkBox(localized("Show glow"), [this](bool isOn) { setGlow(isOn); }));
//     opacity_ = grid->addSliderRow(localized("Opacity"),
//                                   {.range = {0.2, 1}, .valueText = percentText, .onChange = ...});
//     setContent(column({note(description), grid, Stretch{}, buttonRow({restore}, {doneButton()})}, sectionSpacing));

#include "ParvexPro/ui-kit/CindralEscapeClosingWindow.h"
#include "ParvexPro/ui-kit/ColorWell.h"
#include "ParvexPro/ui-kit/Controls.h"
#include "ParvexPro/ui-kit/FormGrid.h"
#include "ParvexPro/ui-kit/Labels.h"
#include "ParvexPro/ui-kit/Layouts.h"
#include "ParvexPro/ui-kit/Strings.h"
#include "ParvexPro/ui-kit/Symbols.h"
