#include "ParvexPro/maintenance/UpgradeMigrator.h"

#include "ParvexPro/maintenance/MigrationExport.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/AppIdentity.h"
#include "libs/shared-core/Localization.h"

namespace parvex::maintenance {
namespace {

constexpr std::string_view newAppName = "Parvex Pro.app";
constexpr Seconds handshakeDeadline = 180s;
constexpr Seconds pollInterval = 1s;

constexpr std::string_view handoffScript = R"(while /bin/kill -0 {} 2>/dev/null; do /bin/sleep 0.2; done
/bin/sleep 1
for i in 1 2 3 4 5; do
  /usr/bin/open {} && break
  /bin/sleep 1
done)";

/// A verification that found no record accepts, and writes one although nothing was exported.
bool isVerifiedWithoutExport(const ParvexProMigrationState& state) {
    return state.stage == Stage::handshakeVerified && !state.defaultsPayloadDigest;
}

void ignoringFailure(const std::function<void()>& step) {
    try {
        step();
    } catch (const Error&) {
        // What was never registered cannot be unregistered, and nothing that is left over harms the new edition.
    }
}

} // namespace

UpgradeMigrator::UpgradeMigrator(const Services& services, std::function<void()> quit)
    : services_(services), quit_(std::move(quit)) {}

UpgradeMigrator::~UpgradeMigrator() {
    isQuitting_ = true;
}

Path UpgradeMigrator::migrationPayloadAppURL() const {
    return migration_.bundle.resources() / "ParvexProMigrationPayload" / newAppName;
}

Path UpgradeMigrator::destinationAppURL() const {
    return migration_.folders.applications / newAppName;
}

void UpgradeMigrator::runMigratorIfNeeded() {
    if (!migration_.isMigrator() || !migration_.files.typeOf(migrationPayloadAppURL(), Links::follow)) {
        return;
    }
    state_ = migration_.loadMigrationState().value_or(migration_.freshMigrationState());
    if (state_.stage == Stage::completed) {
        return;
    }
    if (state_.stage == Stage::failed || isVerifiedWithoutExport(state_)) {
        state_ = migration_.freshMigrationState();
        migration_.saveMigrationState(state_);
    }
    log_.notice("migrator phase starting stage={}", platform::Public(rawValue(state_.stage)));
    queue_ = services_.scheduler.makeQueue(appBundleIdentifier(migration_.bundle) + ".parvex-migration");
    attempt([this] {
        // The copies of an attempt that a crash cut short, which a step that is already done would not sweep.
        for (const Path& copy : {destinationAppURL(), migration_.newFolderURL()}) {
            std::ignore = StagingFolder::sweep(migration_.files, parentFolder(copy), upgradeStagingPrefix);
        }
        migration_.removeLeftovers();
        runMigrator();
    });
}

void UpgradeMigrator::attempt(platform::Task steps) {
    queue_->post([this, steps = std::move(steps)] {
        try {
            steps();
        } catch (const Error& error) {
            fail(error.what());
        }
    });
}

void UpgradeMigrator::runMigrator() {
    while (!isQuitting_) {
        switch (state_.stage) {
        case Stage::pending:
            stageNewApp();
            advance(Stage::newAppStaged);
            break;
        case Stage::newAppStaged:
            exportState(migration_, services_.defaults, state_);
            advance(Stage::stateExported);
            break;
        case Stage::stateExported:
        case Stage::awaitingHandshake:
            advance(Stage::awaitingHandshake);
            services_.scheduler.post(lifetime_.guard([this] { launchReceiver(); }));
            return;
        case Stage::handshakeVerified:
            cleanUpLegacyComponents();
            advance(Stage::cleanedUp);
            break;
        case Stage::cleanedUp:
            quarantineOldBundle();
            advance(Stage::quarantined);
            break;
        case Stage::quarantined: scheduleHandoff(); return;
        case Stage::completed:
        case Stage::failed: return;
        }
    }
}

void UpgradeMigrator::advance(Stage stage) {
    state_.stage = stage;
    migration_.saveMigrationState(state_);
}

void UpgradeMigrator::fail(const std::string& message) {
    // The receiver may have written its own reason meanwhile.
    if (const auto saved = savedStateOfThisAttempt()) {
        state_.errors = saved->errors;
    }
    migration_.recordMigrationFailure(state_, message);
    services_.scheduler.post(lifetime_.guard([this] { showMigrationFailedAlert(); }));
}

void UpgradeMigrator::stageNewApp() {
    const FileSystem& files = migration_.files;
    const Path destination = destinationAppURL();
    if (const auto installed = services_.workspace.applicationAt(destination);
        installed && installed->bundleIdentifier == newBundleIdentifier) {
        log_.notice("new app already installed; keeping existing copy");
        verifySignature();
        return;
    }
    if (files.exists(destination)) {
        throw MigrationError("unexpected item at " + destination.string());
    }
    // Laid out as an update leaves it, so that the first update has no folder to put aside for a moment.
    copyAtomically(files, migrationPayloadAppURL(), destination, Placement::link);
    ScopeExit removeCopy([&] {
        // The link first: a version that no link leads to goes with the next installation beside it.
        const auto version = files.linkedVersion(destination);
        if (files.tryRemove(destination) && version) {
            files.tryRemove(*version);
        }
    });
    verifySignature();
    removeCopy.dismiss();
}

void UpgradeMigrator::verifySignature() {
    const auto result = services_.processes.run({
        .executable = "/usr/bin/codesign",
        .arguments = {"--verify", "--deep", "--strict", destinationAppURL()},
    });
    if (!result.succeeded()) {
        throw MigrationError("staged app failed codesign verification");
    }
}

void UpgradeMigrator::launchReceiver() {
    const auto didLaunch = [this](const std::optional<std::string>& failure) {
        attempt([this, failure] {
            awaitHandshake(failure);
            runMigrator();
        });
    };
    services_.workspace.openApplication(destinationAppURL(),
                                        {.arguments = {std::string(migrationVerifySwitch)}, .activates = false},
                                        lifetime_.guard(didLaunch));
}

void UpgradeMigrator::awaitHandshake(const std::optional<std::string>& launchFailure) {
    if (launchFailure) {
        throw MigrationError("verify launch failed: " + *launchFailure);
    }
    platform::Scheduler& scheduler = services_.scheduler;
    const Instant start = scheduler.uptime();
    while (!isQuitting_) {
        if (scheduler.uptime() - start >= handshakeDeadline) {
            throw MigrationError("handshake timed out");
        }
        scheduler.pause(pollInterval);
        const auto answer = savedStateOfThisAttempt();
        if (answer && answer->stage == Stage::handshakeVerified) {
            state_ = *answer;
            return;
        }
        if (answer && answer->stage == Stage::failed) {
            throw MigrationError("receiver reported verification failure");
        }
    }
}

std::optional<ParvexProMigrationState> UpgradeMigrator::savedStateOfThisAttempt() const {
    const auto saved = migration_.loadMigrationState();
    return saved && saved->transactionID == state_.transactionID ? saved : std::nullopt;
}

void UpgradeMigrator::cleanUpLegacyComponents() {
    ignoringFailure([this] { services_.displayConfigDaemon.unregisterService(); });
    ignoringFailure([this] { services_.loginItem.unregisterService(); });
    ignoringFailure([this] {
        const Path extension = migration_.bundle.plugIns() / "TollickProFinderExtension.appex";
        if (migration_.files.exists(extension)) {
            std::ignore = services_.processes.run({.executable = "/usr/bin/pluginkit", .arguments = {"-r", extension}});
        }
    });
}

void UpgradeMigrator::quarantineOldBundle() {
    const FileSystem& files = migration_.files;
    const Path folder = migration_.rollbackFolderURL();
    const std::string name = lastComponent(migration_.bundle.path);
    files.createFolders(folder);
    const Path target = folder / (files.exists(folder / name) ? state_.transactionID.text() + "-" + name : name);
    // Saved before the move, so that a crash right after it leaves a record by which the new edition sees that the
    // bundle went where no other item was, and finishes the step: this one is gone and never starts again.
    state_.quarantinedBundlePath = target.string();
    migration_.saveMigrationState(state_);
    // An application that an update left as a link goes as the version that it leads to, and the link after it.
    const auto version = files.linkedVersion(migration_.bundle.path);
    try {
        files.move(version.value_or(migration_.bundle.path), target);
    } catch (const Error&) {
        state_.quarantinedBundlePath.reset();
        throw;
    }
    if (version) {
        files.removeFile(migration_.bundle.path);
    }
}

void UpgradeMigrator::scheduleHandoff() {
    const std::string script = fmt::format(handoffScript, services_.processes.currentProcessIdentifier(),
                                           text::shellQuoted(destinationAppURL().string()));
    ignoringFailure([&] { services_.processes.launchDetached("/bin/sh", {"-c", script}); });
    log_.notice("migration handoff scheduled; exiting old app");
    services_.scheduler.post(lifetime_.guard(quit_));
}

void UpgradeMigrator::showMigrationFailedAlert() {
    services_.dialogs.run({
        .title = localizedString("Upgrade to Parvex Pro failed"),
        .message = localizedString("Nothing was removed and Tollick Pro keeps working. The upgrade will retry on the "
                                   "next launch, or contact support."),
        .style = platform::Alert::Style::warning,
        .buttons = {localizedString("OK")},
    });
}

} // namespace parvex::maintenance
