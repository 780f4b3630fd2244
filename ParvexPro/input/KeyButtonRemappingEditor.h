#pragma once

#include "ParvexPro/input/AccessibilityAccess.h"
#include "ParvexPro/input/KeyButtonRemappingSettings.h"
#include "libs/shared-core/StoredSettings.h"

namespace parvex::input {

/// The edits of the remapping window. Each is made on freshly loaded settings and saved at once; one whose rule is gone
/// does nothing. Main thread only.
class KeyButtonRemappingEditor {
public:
    using Rule = KeyButtonRemappingRule;

    /// What the next key or button is recorded as.
    struct CaptureTarget {
        enum class Field { trigger, output, tapOutput };

        Field field;
        Uuid ruleID;
    };

    /// Starts handing the application's own key presses and clicks to the handler, which consumes them.
    using LocalMonitor = std::function<Subscription(std::function<void(const platform::InputEvent&)>)>;

    KeyButtonRemappingEditor(const StoredSettings<KeyButtonRemappingSettings>& store, AccessibilityAccess access,
                             platform::InputEvents& events, platform::Queue& mainQueue, LocalMonitor localMonitor);

    void enabledChanged(bool isOn);
    void appendPresetRule(Rule::Kind kind);
    void removeRule(const Uuid& id);
    void ruleEnabledChanged(const Uuid& id, bool isOn);
    void ruleKindChanged(const Uuid& id, Rule::Kind kind);
    void holdModifiersChanged(const Uuid& id, KeyButtonRemappingModifierSet modifiers);

    /// Ends the capture before it. It records through a tap of its own, or the local monitor when it cannot have one.
    void beginCapture(const CaptureTarget& target);
    void stopCapture();

private:
    void updateRule(const Uuid& id, const std::function<void(Rule&)>& change);
    [[nodiscard]] std::unique_ptr<platform::EventTap> startCaptureEventTap(CaptureTarget::Field field);
    [[nodiscard]] platform::TapVerdict captureTapCallback(const platform::InputEvent& event);
    /// Whether the event was taken, which ends the capture.
    bool handleCapturedEvent(const platform::InputEvent& event);

    StoredSettings<KeyButtonRemappingSettings> store_;
    AccessibilityAccess access_;
    platform::InputEvents& events_;
    platform::Queue& mainQueue_;
    LocalMonitor localMonitor_;

    std::optional<CaptureTarget> captureTarget_;
    Subscription captureMonitor_;
    std::unique_ptr<platform::EventTap> captureEventTap_;
    /// A capture ends inside its tap's handler, where the tap cannot be destroyed.
    std::vector<std::unique_ptr<platform::EventTap>> spentTaps_;
    platform::Timer disposeCaptureTap_;
};

} // namespace parvex::input
