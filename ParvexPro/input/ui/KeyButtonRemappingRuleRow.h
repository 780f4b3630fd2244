#pragma once

#include "ParvexPro/input/KeyButtonRemappingEditor.h"

class QWidget;

namespace parvex::input {

/// The controls of one rule. Each has the object name "<rule id>:<part>", and so keeps it when the row is made anew.
[[nodiscard]] QWidget* makeRuleRow(const KeyButtonRemappingRule& rule, KeyButtonRemappingEditor& editor);

} // namespace parvex::input
