#pragma once

#include "platform/api/Dialogs.h"

namespace parvex::ui {

/// The real dialogs. It needs nothing of the machine, so it can be made before it.
class WidgetDialogs final : public platform::Dialogs {
public:
    using Dialogs::run;
    platform::AlertAnswer run(const platform::Alert& alert, const WhileShown& whileShown) override;

    [[nodiscard]] std::vector<Path> chooseToOpen(const platform::FilePanel& panel) override;
    [[nodiscard]] std::optional<Path> chooseToSave(const platform::FilePanel& panel) override;

    /// Ends every modal dialog of the application without an answer, those that features made themselves included.
    void dismissAll();
};

} // namespace parvex::ui
