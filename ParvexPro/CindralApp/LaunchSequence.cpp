#include "ParvexPro/CindralApp/LaunchSequence.h"

#include "ParvexPro/maintenance/UpgradeReceiver.h"
#include "ParvexPro/safes/ToolFileSteps.h"
#include "libs/pocket-storage/VaultFolder.h"
#include "libs/secure-archive/SecureArchiveManager.h"
#include "libs/shared-core/AppFamily.h"
#include "libs/shared-core/AppIdentity.h"
#include "libs/shared-core/Localization.h"
#include "libs/shared-core/Sanitizers.h"
#include "platform/api/Defaults.h"
#include "platform/api/Dialogs.h"
#include "platform/api/Notifications.h"
#include "platform/api/OpenedUrls.h"
#include "platform/api/Scheduler.h"
#include "platform/updater/Updater.h"

namespace parvex::app {
namespace {

using platform::Alert;
using platform::Private;
using platform::Public;

constexpr int initialToolTipDelayMilliseconds = 400;
constexpr std::string_view familyLockName = "CindralFamily.lock";

/// How long another instance may take to finish starting or quitting.
constexpr Seconds patience = 30s;
constexpr Seconds retryInterval = 50ms;

/// Nothing when another process holds the lock.
std::optional<File> lockedFile(const FileSystem& files, const Path& path) {
    files.createFolders(parentFolder(path), 0700);
    File file = files.openForWriting(path);
    return file.tryLock() ? std::optional(std::move(file)) : std::nullopt;
}

} // namespace

std::string statusMenuRequestName(const platform::Bundle& bundle) {
    return appBundleIdentifier(bundle) + ".StatusMenuRequest";
}

LaunchSequence::LaunchSequence(const platform::Machine& machine, UpgradeHandlers handlers)
    : machine_(machine),
      identifier_(appBundleIdentifier(machine.bundle)),
      name_(appDisplayName(machine.bundle)),
      log_(diagnosticsLogger(machine.systemLog, machine.bundle)),
      migration_{machine.bundle,   machine.folders,  machine.files, machine.scheduler.clock(),
                 machine.keychain, machine.systemLog},
      reloadSettings_(std::move(handlers.reloadSettings)),
      migrator_({migration_, machine.scheduler, machine.defaults.standard(), machine.processes, machine.workspace,
                 machine.dialogs, machine.displayConfigDaemon, machine.loginItem},
                std::move(handlers.quit)) {}

LaunchSequence::Outcome LaunchSequence::run(const CommandLine& commandLine) {
    machine_.defaults.standard().registerDefault("NSInitialToolTipDelay", initialToolTipDelayMilliseconds);
    const auto settings = maintenance::runReceiverLaunchStep(migration_, machine_.defaults.standard());
    if (settings == maintenance::ReceivedSettings::imported && reloadSettings_) {
        reloadSettings_();
    }

    // The upgrade copies the legacy edition's folder to where ours will be, so nothing is created there before this.
    if (!passesLegacyInstallGate()) {
        return Outcome::blockedByLegacyInstall;
    }
    try {
        if (const Outcome outcome = becomeOnlyInstance(commandLine); outcome != Outcome::proceed) {
            return outcome;
        }
        migrator_.runMigratorIfNeeded();
        if (!takeFamilyLocks()) {
            showFamilyConflict();
            return Outcome::familyConflict;
        }
    } catch (const FileError& error) {
        log_.error("launch lock failed path={} error={}", Private{error.path.string()}, Private{error.reason()});
        showFailure(localizedFormat("%@ could not be used: %@", error.path.string(), error.reason()));
        return Outcome::failed;
    }
    removeLeftoversOfEarlierRuns();
    activateFinderMenus();
    return Outcome::proceed;
}

void LaunchSequence::removeLeftoversOfEarlierRuns() {
    // What an operation still holds, in any process, is locked and stays; the file system logs each removal.
    machine_.scheduler.background([&machine = machine_] {
        static_cast<void>(safes::SecureArchiveManager::removeLeftovers(machine.files, machine.folders.temporary));
        static_cast<void>(safes::ToolFileSteps::removeLeftovers(machine.files, machine.folders.temporary));
        static_cast<void>(pocket::VaultFolder::removeLeftovers(machine.files,
                                                               securePocketFolderURL(machine.bundle, machine.folders)));
        static_cast<void>(platform::Updater::removeLeftovers(machine.files, machine.bundle));
    });
}

bool LaunchSequence::passesLegacyInstallGate() {
    const auto legacy =
        installedLegacyApplication(machine_.workspace, machine_.files, identifier_, migration_.rollbackFolderURL());
    if (!legacy) {
        return true;
    }
    appLogger(machine_.systemLog, machine_.bundle, "parvex-legacy-gate")
        .notice("launch blocked by legacy install path={}", Private{legacy->string()});
    const std::string legacyName = sanitizedSingleLine(baseName(*legacy), 80, name_);
    machine_.dialogs.run({
        .title = localizedFormat("%@ is still installed", legacyName),
        .message = localizedFormat("Open %1$@ to upgrade it to %2$@ with your settings and your Secure Pocket, or "
                                   "remove it to start afresh.",
                                   legacyName, name_),
        .style = Alert::Style::warning,
        .buttons = {localizedString("Quit")},
        .placement = Alert::Placement::floating,
        .note = legacy->string(),
    });
    return false;
}

LaunchSequence::Outcome LaunchSequence::becomeOnlyInstance(const CommandLine& commandLine) {
    const Path path = machine_.folders.sessionPath(applicationSupportFolderURL(machine_.bundle, machine_.folders) /
                                                   "InstanceLocks" / (identifier_ + ".lock"));
    const bool isSuccessor = commandLine.has(relaunchSwitch);

    // An instance that is still starting or already quitting holds the lock but takes no files.
    for (Seconds waited{}; waited < patience; waited += retryInterval) {
        instanceLock_ = lockedFile(machine_.files, path);
        if (instanceLock_) {
            return Outcome::proceed;
        }
        if (!isSuccessor && commandLine.urls.empty()) {
            machine_.distributedNotifications.post(statusMenuRequestName(machine_.bundle));
            return Outcome::handedOver;
        }
        if (!isSuccessor && machine_.openedUrls.deliver(identifier_, commandLine.urls)) {
            return Outcome::handedOver;
        }
        machine_.scheduler.pause(retryInterval);
    }
    log_.error("running instance did not answer");
    showFailure(localizedFormat("%@ is already running but does not answer. Quit it and try again.", name_));
    return Outcome::failed;
}

bool LaunchSequence::takeFamilyLocks() {
    // Sandboxed editions reach only the app group, and editions outside the group only Application Support.
    for (const auto& base :
         {machine_.folders.groupContainer(appGroupIdentifier), std::optional(machine_.folders.applicationSupport)}) {
        if (!base) {
            continue;
        }
        auto lock = lockedFile(machine_.files, machine_.folders.sessionPath(*base / familyFolderName / familyLockName));
        if (!lock) {
            // Held through the dialog, they would keep out the next start after the other edition has quit.
            familyLocks_.clear();
            instanceLock_.reset();
            return false;
        }
        familyLocks_.push_back(std::move(*lock));
    }
    return true;
}

void LaunchSequence::showFamilyConflict() {
    auto others = runningFamilyApplications(machine_.workspace);
    std::erase_if(others, [this](const auto& other) { return other.bundleIdentifier == identifier_; });
    const AppFamilyRunningApplicationResolver resolver{
        {familyBundleIdentifiers.begin(), familyBundleIdentifiers.end()}};
    const auto owner = resolver.owner(others);
    const auto running = owner ? machine_.workspace.runningApplication(owner->processIdentifier) : std::nullopt;

    log_.notice("family lock is held owner={}", Public(owner ? owner->bundleIdentifier : "unknown"));
    machine_.dialogs.run({
        .title = running ? localizedFormat("%@ is already running", running->name)
                         : localizedString("Another edition is already running"),
        .message = localizedFormat("Only one edition can run at a time. Quit it, then open %@ again.", name_),
        .style = Alert::Style::warning,
        .buttons = {localizedString("Quit")},
        .placement = Alert::Placement::floating,
    });
}

void LaunchSequence::showFailure(std::string message) {
    machine_.dialogs.run({
        .title = localizedFormat("%@ could not start", name_),
        .message = std::move(message),
        .style = Alert::Style::critical,
        .buttons = {localizedString("Quit")},
        .placement = Alert::Placement::floating,
    });
}

void LaunchSequence::activateFinderMenus() {
    platform::Defaults* group = machine_.defaults.suite(appGroupIdentifier);
    if (group != nullptr) {
        group->set(finderMenusActivatedKey(identifier_), true);
    }
    if (group == nullptr || !group->synchronize()) {
        log_.error("finder menus could not be activated");
    }
}

} // namespace parvex::app
