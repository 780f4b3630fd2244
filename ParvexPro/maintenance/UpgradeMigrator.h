#pragma once

#include "ParvexPro/maintenance/ParvexProMigration.h"
#include "platform/api/Defaults.h"
#include "platform/api/Dialogs.h"
#include "platform/api/Processes.h"
#include "platform/api/RegisteredService.h"
#include "platform/api/Workspace.h"

#include <atomic>

namespace parvex::maintenance {

/// The legacy edition's half of the upgrade: it installs the new edition from its own resources, hands it the user's
/// data, waits until that has been checked, and steps aside. It deletes nothing of the user's, and saves its stage
/// after every step, so that the next launch can resume. Main thread; the steps run on a queue of its own.
class UpgradeMigrator {
public:
    struct Services {
        ParvexProMigration migration;
        platform::Scheduler& scheduler;
        const platform::Defaults& defaults;
        platform::Processes& processes;
        platform::Workspace& workspace;
        platform::Dialogs& dialogs;
        platform::RegisteredService& displayConfigDaemon;
        platform::RegisteredService& loginItem;
    };

    /// `quit` ends the application in the usual way, clean-up included.
    UpgradeMigrator(const Services& services, std::function<void()> quit);
    /// Waits for the step under way, and for no more.
    ~UpgradeMigrator();

    /// Returns at once. Only a legacy edition that carries the new one does anything.
    void runMigratorIfNeeded();

private:
    [[nodiscard]] Path migrationPayloadAppURL() const;
    [[nodiscard]] Path destinationAppURL() const;

    /// Runs the steps on the queue. An error ends the attempt.
    void attempt(platform::Task steps);
    void runMigrator();
    void advance(Stage stage);
    void fail(const std::string& message);

    void stageNewApp();
    void verifySignature();
    void launchReceiver();
    void awaitHandshake(const std::optional<std::string>& launchFailure);
    [[nodiscard]] std::optional<ParvexProMigrationState> savedStateOfThisAttempt() const;
    void cleanUpLegacyComponents();
    void quarantineOldBundle();
    void scheduleHandoff();
    void showMigrationFailedAlert();

    Services services_;
    const ParvexProMigration& migration_ = services_.migration;
    platform::Logger log_ = migration_.migrationLogger();
    std::function<void()> quit_;
    ParvexProMigrationState state_; ///< the queue's, once that exists
    std::atomic<bool> isQuitting_ = false;
    Lifetime lifetime_;
    std::unique_ptr<platform::SerialQueue> queue_; ///< last, so that its tasks end before the rest goes
};

} // namespace parvex::maintenance
