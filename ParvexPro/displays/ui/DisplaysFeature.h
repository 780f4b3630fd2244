#pragma once

#include "ParvexPro/displays/BlackoutController.h"
#include "ParvexPro/displays/ui/TemporaryDimKeyCatcherWindows.h"
#include "ParvexPro/ui-kit/Feature.h"
#include "ParvexPro/ui-kit/Menus.h"
#include "libs/system-integration/KeyboardBacklightBrightness.h"
#include "platform/api/Machine.h"

namespace parvex::displays {

/// The status lines, the status icon and the display rows of the menu.
class DisplaysFeature final : public ui::Feature {
public:
    DisplaysFeature(const platform::Machine& machine, ui::Shell& shell);

    [[nodiscard]] BlackoutController& controller() { return controller_; }

    void start() override;
    void stop() override;
    void buildMenu(ui::MenuSection section, QMenu& menu) override;
    void refreshMenu() override;
    void menuWillOpen() override;
    [[nodiscard]] std::optional<std::string> statusSymbol() const override;

private:
    /// Owned by the menu.
    struct Rows {
        ui::MenuTextItemView* status = nullptr;
        ui::MenuTextItemView* detailStatus = nullptr;
        QAction* autoBlackout = nullptr;
        ui::MenuSelectableItemView* mirroring = nullptr;
        ui::MenuLabeledItemView* brightness = nullptr;
        ui::MenuLabeledItemView* contrast = nullptr;
        ui::MenuLabeledItemView* keyboardBrightness = nullptr;
        QAction* startAtLogin = nullptr;
        QAction* loginItemsSettings = nullptr;
        QAction* appearanceSettings = nullptr;
    };

    void addSwitches(QMenu& menu);
    void addSliders(QMenu& menu);
    void addSettings(QMenu& menu);
    void refreshMirroringRow();
    void refreshKeyboardRow();

    [[nodiscard]] std::optional<DisplayId> displayOf(const QWidget& row) const;
    void setKeyboardBrightness(double level);

    ui::Shell& shell_;
    platform::Scheduler& scheduler_;
    const platform::Displays& displays_;
    TemporaryDimKeyCatcherWindows keyCatcherWindows_;
    BlackoutController controller_;
    KeyboardBacklightBrightness keyboardBacklight_;
    /// As last read, since asking is too slow for every refresh.
    std::optional<float> keyboardLevel_;
    Rows rows_;
    std::vector<Subscription> subscriptions_;
};

} // namespace parvex::displays
