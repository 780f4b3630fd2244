#include "ParvexPro/maintenance/ui/MaintenanceFeature.h"

#include "ParvexPro/maintenance/ui/UpdateUserDriver.h"
#include "ParvexPro/ui-kit/Menus.h"

namespace parvex::maintenance {

MaintenanceFeature::MaintenanceFeature(const platform::Machine& machine, ui::Shell& shell,
                                       displays::BlackoutController& displayControl, platform::Task relaunch)
    : shell_(shell),
      screens_(machine.screens),
      dialogs_(machine.dialogs),
      updaterServices_{machine.bundle,    machine.files, machine.scheduler, machine.defaults.standard(),
                       machine.processes, machine.http},
      relaunch_(std::move(relaunch)),
      drafts_({machine.bundle, machine.systemInfo, machine.scheduler, machine.workspace, machine.dialogs,
               shell.sharedDiagnosticLog(), displayControl}) {}

void MaintenanceFeature::start() {
    const auto makeDriver = [this](platform::UserDriverDelegate& delegate) {
        return std::make_unique<UpdateUserDriver>(screens_, updaterServices_.bundle, delegate,
                                                  updaterServices_.scheduler);
    };
    updates_.emplace(updaterServices_, dialogs_, makeDriver, relaunch_);
    announcements_ = updates_->availableUpdateVersion().subscribe(
        [this](const auto& /*version*/) { shell_.requestMenuRefresh("software update"); });
}

void MaintenanceFeature::stop() {
    updates_.reset();
}

void MaintenanceFeature::buildMenu(ui::MenuSection section, QMenu& menu) {
    if (section != ui::MenuSection::help) {
        return;
    }
    // Always enabled: the controller remembers a request that has to wait, and explains a build without updates.
    updateRow_ = ui::addAction(menu, {}, [this] { updates_.value().checkForUpdates(); });
    const auto addRow = [&](std::string_view title, const ui::Handler& flow) {
        ui::addAction(menu, ui::localized(title), [this, flow] {
            flow();
            shell_.refreshMenuState();
        });
    };
    addRow("Report a Bug...", [this] { drafts_.openBugReportEmail(); });
    addRow("Suggest a Feature...", [this] { drafts_.openFeedbackEmail(FeedbackDraftKind::featureRequest); });
    addRow("Send Feedback...", [this] { drafts_.openFeedbackEmail(FeedbackDraftKind::feedback); });
    addRow("Privacy Notice", [this] { drafts_.openPrivacyNotice(); });
}

void MaintenanceFeature::refreshMenu() {
    const auto version = updates_ ? updates_->availableUpdateVersion().get() : std::nullopt;
    ui::setTitle(*updateRow_,
                 version ? ui::localized("Update Available: %@", *version) : ui::localized("Check for Updates..."));
}

} // namespace parvex::maintenance
