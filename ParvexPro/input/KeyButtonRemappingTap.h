#pragma once

#include "ParvexPro/input/HostedTap.h"
#include "ParvexPro/input/KeyButtonRemappingSettings.h"

namespace parvex::input {

class KeyButtonRemappingRuntime;

/// Applies the remapping rules to every keyboard and mouse while it is installed. It claims only the triggers of its
/// rules, and watches the other keys and buttons. Main thread only.
class KeyButtonRemappingTap {
public:
    KeyButtonRemappingTap(platform::InputEvents& events, InputEventThread& thread, const platform::Clock& clock);
    ~KeyButtonRemappingTap() { uninstallEventTap(); }

    /// Releases what the rules that are gone had pressed.
    void updateRules(const KeyButtonRemappingSettings& settings);

    bool installEventTap() { return tap_.installEventTap(); }
    /// Leaves no key down.
    void uninstallEventTap();

private:
    std::shared_ptr<KeyButtonRemappingRuntime> runtime_;
    HostedTap tap_;
};

} // namespace parvex::input
