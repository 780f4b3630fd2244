#pragma once

#include "platform/api/Dialogs.h"

namespace parvex::platform {
class Screens;
} // namespace parvex::platform

namespace parvex::ui {

/// The real dialogs, placed on the desktop's screens.
class WidgetDialogs final : public platform::Dialogs {
public:
    explicit WidgetDialogs(const platform::Screens& screens) : screens_(screens) {}

    using Dialogs::run;
    platform::AlertAnswer run(const platform::Alert& alert, const WhileShown& whileShown) override;

    [[nodiscard]] std::vector<Path> chooseToOpen(const platform::FilePanel& panel) override;
    [[nodiscard]] std::optional<Path> chooseToSave(const platform::FilePanel& panel) override;

    /// Ends every modal dialog of the application without an answer, those that features made themselves included.
    void dismissAll();

private:
    const platform::Screens& screens_;
};

} // namespace parvex::ui
