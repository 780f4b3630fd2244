#pragma once

#include "ParvexPro/CindralApp/CommandLine.h"
#include "ParvexPro/maintenance/UpgradeMigrator.h"
#include "platform/api/Bundle.h"
#include "platform/api/Machine.h"

namespace parvex::app {

/// The distributed notification by which a starting instance asks the running one for its menu.
[[nodiscard]] std::string statusMenuRequestName(const platform::Bundle& bundle);

/// Decides whether this process becomes the running application, and holds the locks that say so for as long as it
/// lives. Main thread only.
class LaunchSequence {
public:
    enum class Outcome {
        proceed,
        blockedByLegacyInstall,
        handedOver, ///< to the instance that already runs
        familyConflict,
        failed,
    };

    /// What the upgrade from the legacy edition asks of the program around it.
    struct UpgradeHandlers {
        std::function<void()> reloadSettings; ///< those that were read before `run` may have changed
        std::function<void()> quit;
    };

    explicit LaunchSequence(const platform::Machine& machine, UpgradeHandlers handlers = {});

    /// The user has been told about every outcome that needs telling.
    [[nodiscard]] Outcome run(const CommandLine& commandLine);

private:
    [[nodiscard]] bool passesLegacyInstallGate();
    [[nodiscard]] Outcome becomeOnlyInstance(const CommandLine& commandLine);
    [[nodiscard]] bool takeFamilyLocks();
    void showFamilyConflict();
    void showFailure(std::string message);
    void activateFinderMenus();
    /// In the background, the staging of operations that an earlier run did not live to clean up.
    void removeLeftoversOfEarlierRuns();

    const platform::Machine& machine_;
    std::string identifier_;
    std::string name_;
    platform::Logger log_;
    maintenance::ParvexProMigration migration_;
    std::function<void()> reloadSettings_;
    /// Declared first so that it is released last: a successor that gets it finds the family's locks free.
    std::optional<File> instanceLock_;
    std::vector<File> familyLocks_;
    /// After the locks, so that its last step ends while they are held.
    maintenance::UpgradeMigrator migrator_;
};

} // namespace parvex::app
