#pragma once

#include "ParvexPro/ui-kit/CindralEscapeClosingWindow.h"
#include "ParvexPro/ui-kit/Feature.h"
#include "platform/api/Scheduler.h"

namespace parvex::app {

/// What the application may and may not do, with the way to change each. Nothing announces a change of permission,
/// so it asks again every second while it is open.
class AppPermissionsWindow final : public ui::CindralEscapeClosingWindow {
public:
    using Source = std::function<std::vector<ui::PermissionEntry>()>;

    AppPermissionsWindow(const platform::Screens& screens, platform::Queue& mainQueue, std::string_view applicationName,
                         Source source);

    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    [[nodiscard]] QWidget* makeRow(std::size_t index);

    platform::Queue& mainQueue_;
    Source source_;
    std::vector<ui::PermissionEntry> entries_;
    QVBoxLayout* rows_;
    platform::Timer timer_;
};

} // namespace parvex::app
