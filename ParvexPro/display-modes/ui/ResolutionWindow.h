#pragma once

#include "ParvexPro/display-modes/ui/CustomHiDPISection.h"
#include "ParvexPro/ui-kit/CindralEscapeClosingWindow.h"
#include "ParvexPro/ui-kit/Controls.h"
#include "platform/api/Defaults.h"
#include "platform/api/SystemEvents.h"

namespace parvex::displays {

/// One display's identity, modes and HiDPI presets. It floats, and comes back where it was last.
class ResolutionWindow final : public ui::CindralEscapeClosingWindow {
public:
    ResolutionWindow(const platform::Screens& screens, ParvexProDisplayResolutionWindowController& controller,
                     platform::Defaults& defaults, platform::SystemEvents& systemEvents);

    void showWindow(std::optional<platform::DisplayId> preferredDisplayID);

protected:
    bool event(QEvent* event) override;

private:
    [[nodiscard]] QLayout* makeSelectorRow();
    void reloadDisplayPopup();
    void rebuildSections();
    void screenParametersChanged();
    void restoreFrame();

    ParvexProDisplayResolutionWindowController& controller_;
    platform::Defaults& defaults_;
    ui::PopUp<platform::DisplayId>* displayPopup_;
    QVBoxLayout* upperSections_;
    CustomHiDPISection* customSection_;
    QVBoxLayout* lowerSections_;
    Subscription reloads_;
    Subscription screenChanges_;
};

} // namespace parvex::displays
