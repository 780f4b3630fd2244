#pragma once

#include "ParvexPro/input/DeviceProfileEditor.h"
#include "ParvexPro/input/KeyButtonRemappingFeatureController.h"
#include "ParvexPro/input/PointerFeatureController.h"
#include "ParvexPro/input/ScrollFeatureController.h"
#include "ParvexPro/ui-kit/Feature.h"
#include "platform/api/Machine.h"

class QAction;

namespace parvex::input {

class KeyButtonRemappingSettingsWindowController;
class PointerSettingsWindowController;
class ScrollSettingsWindowController;

/// Pointer profiles, scroll profiles and remapping: the "Mouse & Keyboard" submenu and its three windows.
class InputFeature final : public ui::Feature {
public:
    InputFeature(const platform::Machine& machine, ui::Shell& shell);
    ~InputFeature() override;

    void start() override;
    void stop() override;
    void buildMenu(ui::MenuSection section, QMenu& menu) override;
    void refreshMenu() override;

private:
    void toggleKeyButtonRemapping(bool isOn);
    void openPointerSettings();
    void openScrollSettings();
    void openKeyButtonRemappingSettings();

    ui::Shell& shell_;
    const platform::Screens& screens_;
    const platform::Keyboard& keyboard_;
    InputEventThread thread_;
    InputServices services_;
    DeviceProfileEditor::Services windowServices_;

    PointerFeatureController pointer_;
    ScrollFeatureController scroll_;
    KeyButtonRemappingFeatureController remapping_;
    bool isStarted_ = false;

    QAction* pointerRow_ = nullptr;
    QAction* scrollRow_ = nullptr;
    QAction* remappingRow_ = nullptr;
    std::unique_ptr<PointerSettingsWindowController> pointerWindow_;
    std::unique_ptr<ScrollSettingsWindowController> scrollWindow_;
    std::unique_ptr<KeyButtonRemappingSettingsWindowController> remappingWindow_;
    std::vector<Subscription> settingsObservers_;
};

} // namespace parvex::input
