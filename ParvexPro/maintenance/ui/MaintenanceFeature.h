#pragma once

#include "ParvexPro/maintenance/FeedbackDrafts.h"
#include "ParvexPro/maintenance/SoftwareUpdateController.h"
#include "ParvexPro/ui-kit/Feature.h"
#include "platform/api/Machine.h"

class QAction;

namespace parvex::maintenance {

/// The Help rows: updates, the three e-mail drafts and the privacy notice.
class MaintenanceFeature final : public ui::Feature {
public:
    /// `relaunch` starts the installed program and ends this one.
    MaintenanceFeature(const platform::Machine& machine, ui::Shell& shell, displays::BlackoutController& displayControl,
                       platform::Task relaunch);

    void start() override;
    void stop() override;
    void buildMenu(ui::MenuSection section, QMenu& menu) override;
    void refreshMenu() override;

private:
    ui::Shell& shell_;
    const platform::Screens& screens_;
    platform::Dialogs& dialogs_;
    platform::Updater::Services updaterServices_;
    platform::Task relaunch_;
    FeedbackDrafts drafts_;
    std::optional<SoftwareUpdateController> updates_; ///< between `start` and `stop`
    Subscription announcements_;
    QAction* updateRow_ = nullptr;
};

} // namespace parvex::maintenance
