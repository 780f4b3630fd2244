#pragma once

#include "ParvexPro/input/DeviceProfileEditor.h"

namespace parvex::input {

class PointerFeatureController;
class ScrollFeatureController;

/// Its speed is the sensitivity. Restoring the system's defaults keeps the profiles.
[[nodiscard]] std::unique_ptr<DeviceProfileEditor>
makePointerProfileEditor(const DeviceProfileEditor::Services& services, PointerFeatureController& controller);

/// Restoring the system's defaults erases the profiles.
[[nodiscard]] std::unique_ptr<DeviceProfileEditor>
makeScrollProfileEditor(const DeviceProfileEditor::Services& services, ScrollFeatureController& controller);

} // namespace parvex::input
