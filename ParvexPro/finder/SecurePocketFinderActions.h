#pragma once

#include "ParvexPro/finder/FinderServices.h"
#include "libs/finder-features/FinderOpenRequest.h"
#include "libs/pocket-storage/SecurePocketVaultStore.h"

namespace parvex::finder {

/// The three requests that hand a selection to Secure Pocket. Each reports its own outcome. Main thread only.
class SecurePocketFinderActions {
public:
    /// The transfer coordinator's entry, which shows its own dialogs.
    using LinkStarter = std::function<void(const std::vector<Path>&)>;

    SecurePocketFinderActions(const FinderServices& services, LinkStarter startSecureLinkUpload);

    void add(const FinderOpenRequest& request) const;
    void createSecureLinkFromSelection(const FinderOpenRequest& request) const;
    void savePackage(const FinderOpenRequest& request) const;

private:
    using Action = void (SecurePocketFinderActions::*)(const std::vector<Path>&) const;

    void runSecurePocketAction(const FinderOpenRequest& request, std::string_view label, Action action) const;
    void addSelectionToSecurePocket(const std::vector<Path>& items) const;
    void startSecureLinkForSelection(const std::vector<Path>& items) const;
    void saveSecurePocketPackage(const std::vector<Path>& items) const;
    void exportOrTakeBack(const Uuid& id, const Path& destination) const;
    [[nodiscard]] std::optional<Path> choosePackageDestination() const;
    void showAlert(std::string title, std::string message) const;

    FinderServices services_;
    LinkStarter startSecureLinkUpload_;
    pocket::SecurePocketVaultStore securePocketVaultStore_;
};

[[nodiscard]] std::string securePocketErrorMessage(const std::exception& error);

} // namespace parvex::finder
