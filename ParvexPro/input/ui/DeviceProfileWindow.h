#pragma once

#include "ParvexPro/input/DeviceProfileEditor.h"
#include "ParvexPro/input/ui/AccessibilityRow.h"
#include "ParvexPro/ui-kit/CindralEscapeClosingWindow.h"

namespace parvex::input {

class PointerFeatureController;
class ScrollFeatureController;

/// The plan that the pointer and the scroll window share: a switch, the permission, a device and its profile.
class DeviceProfileWindow : public ui::CindralEscapeClosingWindow {
public:
    void showWindow();

protected:
    struct Description;

    DeviceProfileWindow(const platform::Screens& screens, const Description& description,
                        std::unique_ptr<DeviceProfileEditor> editor);

private:
    [[nodiscard]] QLayout* makeGrid(const Description& description);
    void updateControls(const DeviceProfileEditor::Controls& controls);
    void updateProfileControls(const DeviceProfileEditor::Controls& controls);
    void storeSelectedProfile();

    std::unique_ptr<DeviceProfileEditor> editor_;
    QCheckBox* enabledCheckbox_ = nullptr;
    std::optional<AccessibilityRow> accessibilityRow_;
    ui::PopUp<std::string>* devicePopup_ = nullptr;
    ui::Label* deviceDetailLabel_ = nullptr;
    ui::SliderRow* speedSlider_ = nullptr;
    ui::SliderRow* accelerationSlider_ = nullptr;
    QCheckBox* disableAccelerationCheckbox_ = nullptr;
    Subscription controlsObserver_;
};

class PointerSettingsWindowController final : public DeviceProfileWindow {
public:
    PointerSettingsWindowController(const platform::Screens& screens, const DeviceProfileEditor::Services& services,
                                    PointerFeatureController& controller);
};

class ScrollSettingsWindowController final : public DeviceProfileWindow {
public:
    ScrollSettingsWindowController(const platform::Screens& screens, const DeviceProfileEditor::Services& services,
                                   ScrollFeatureController& controller);
};

} // namespace parvex::input
