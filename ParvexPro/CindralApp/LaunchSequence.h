#pragma once

#include "ParvexPro/CindralApp/CommandLine.h"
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

    explicit LaunchSequence(const platform::Machine& machine);

    /// The user has been told about every outcome that needs telling.
    [[nodiscard]] Outcome run(const CommandLine& commandLine);

private:
    [[nodiscard]] bool passesLegacyInstallGate();
    [[nodiscard]] Outcome becomeOnlyInstance(const CommandLine& commandLine);
    [[nodiscard]] bool takeFamilyLocks();
    void showFamilyConflict();
    void showFailure(std::string message);
    void activateFinderMenus();

    const platform::Machine& machine_;
    std::string identifier_;
    std::string name_;
    platform::Logger log_;
    /// Declared first so that it is released last: a successor that gets it finds the family's locks free.
    std::optional<File> instanceLock_;
    std::vector<File> familyLocks_;
};

} // namespace parvex::app
