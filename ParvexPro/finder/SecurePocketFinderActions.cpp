#include "ParvexPro/finder/SecurePocketFinderActions.h"

#include "libs/pocket-storage/ApplicationVault.h"
#include "libs/shared-core/Localization.h"
#include "libs/shared-core/TreskBaseUrl.h"
#include "platform/api/Dialogs.h"
#include "platform/api/Scheduler.h"
#include "platform/api/Workspace.h"

namespace parvex::finder {
namespace {

using pocket::SecurePocketCryptoError;
using pocket::SecurePocketVaultStoreError;

constexpr std::string_view selectFilesText = "Select one or more files in Finder and try again.";
constexpr std::string_view cannotUnlockText =
    "Parvex Pro could not unlock this Secure Pocket item with the available key.";
constexpr std::string_view cannotEncryptText = "Parvex Pro could not encrypt the selected item(s).";

std::string messageFor(const SecurePocketCryptoError& error) {
    using enum SecurePocketCryptoError::Case;
    switch (error.kind) {
    case payloadTooLarge:
        return localizedFormat("%@ is too large for Secure Pocket. Limit: %@.", lastComponent(error.path),
                               localizedByteCount(error.limit));
    case directoryPayloadUnsupported:
    case unsupportedFileType:
        return localizedString(
            "Secure Pocket currently supports files only. For encrypted folders, use Encrypt / Decrypt Safes.");
    case symbolicLinkUnsupported:
        return localizedString("Secure Pocket cannot encrypt symbolic links. Select the original file instead.");
    case unsafeRelativePath:
    case duplicateOutputPath:
    case malformedManifest:
    case malformedCiphertext:
    case invalidShareOptions:
        return localizedString("This Secure Pocket item is damaged or unsafe and could not be opened.");
    case tooManyPayloads: return localizedFormat("Secure Pocket supports up to %d files in one item.", error.limit);
    case unsupportedCipherSuite:
        return localizedString("This Secure Pocket item was created by an unsupported version.");
    case invalidKey: return localizedString(cannotUnlockText);
    case unsupportedDestination: return localizedString("The selected Secure Pocket destination is not supported.");
    }
    return localizedString(cannotEncryptText);
}

std::string messageFor(const SecurePocketVaultStoreError& error) {
    using enum SecurePocketVaultStoreError::Case;
    switch (error.kind) {
    case missingItem: return localizedString("Parvex Pro could not find this Secure Pocket item.");
    case vaultMetadataTooLarge:
        return localizedFormat("Secure Pocket vault metadata is too large to read. Limit: %@.",
                               localizedByteCount(error.limit));
    case packageTooLarge:
        return localizedFormat("This Secure Pocket package is too large to import. Limit: %@.",
                               localizedByteCount(error.limit));
    case emptySelection: return localizedString(selectFilesText);
    case packageCannotBeOpened: return localizedString(cannotUnlockText);
    }
    return localizedString(cannotEncryptText);
}

} // namespace

std::string securePocketErrorMessage(const std::exception& error) {
    if (const auto* cryptoError = dynamic_cast<const SecurePocketCryptoError*>(&error)) {
        return messageFor(*cryptoError);
    }
    const auto* storeError = dynamic_cast<const SecurePocketVaultStoreError*>(&error);
    return storeError != nullptr ? messageFor(*storeError) : localizedString(cannotEncryptText);
}

SecurePocketFinderActions::SecurePocketFinderActions(const FinderServices& services, LinkStarter startSecureLinkUpload)
    : services_(services),
      startSecureLinkUpload_(std::move(startSecureLinkUpload)),
      securePocketVaultStore_(pocket::makeVaultStore(services.bundle, services.folders, services.files,
                                                     services.keychain, services.scheduler.clock())) {}

void SecurePocketFinderActions::add(const FinderOpenRequest& request) const {
    runSecurePocketAction(request, "secure pocket add", &SecurePocketFinderActions::addSelectionToSecurePocket);
}

void SecurePocketFinderActions::createSecureLinkFromSelection(const FinderOpenRequest& request) const {
    if (!resolvedTreskBaseURL(services_.defaults, services_.bundle)) {
        showAlert(localizedString("Secure Link Not Configured"),
                  localizedString("Create Secure Link needs Tresk account and transfer setup first. The app did not "
                                  "upload, transmit, or stage any selected files."));
        services_.log.error("secure pocket share cancelled reason=treskNotConfigured");
        return;
    }
    runSecurePocketAction(request, "secure pocket share", &SecurePocketFinderActions::startSecureLinkForSelection);
}

void SecurePocketFinderActions::savePackage(const FinderOpenRequest& request) const {
    runSecurePocketAction(request, "secure pocket package", &SecurePocketFinderActions::saveSecurePocketPackage);
}

void SecurePocketFinderActions::runSecurePocketAction(const FinderOpenRequest& request, std::string_view label,
                                                      Action action) const {
    const std::vector<Path> items = request.selection().paths();
    if (items.empty()) {
        services_.log.error("{} failed reason=emptySelection", platform::Public(label));
        showAlert(localizedString("No Finder Items Selected"), localizedString(selectFilesText));
        return;
    }
    try {
        securePocketVaultStore_.ensureVaultLayout();
        (this->*action)(items);
    } catch (const std::exception& error) {
        services_.log.error("{} failed error={}", platform::Public(label), platform::Private(error.what()));
        showAlert(localizedString("Secure Pocket Action Failed"), securePocketErrorMessage(error));
    }
}

void SecurePocketFinderActions::addSelectionToSecurePocket(const std::vector<Path>& items) const {
    const Uuid id = securePocketVaultStore_.addFileItem(items).id;
    showAlert(localizedString("Added to Secure Pocket"),
              localizedFormat("%d selected item(s) were encrypted and stored locally.", items.size()));
    services_.log.debug("secure pocket add completed itemID={} selectedCount={}", id.text(), items.size());
}

void SecurePocketFinderActions::startSecureLinkForSelection(const std::vector<Path>& items) const {
    startSecureLinkUpload_(items);
    services_.log.debug("secure pocket share started selectedCount={}", items.size());
}

void SecurePocketFinderActions::saveSecurePocketPackage(const std::vector<Path>& items) const {
    const auto destination = choosePackageDestination();
    if (!destination) {
        services_.log.debug("secure pocket package cancelled");
        return;
    }
    const Uuid id = securePocketVaultStore_.addFileItem(items).id;
    exportOrTakeBack(id, *destination);
    services_.workspace.reveal({*destination});
    showAlert(localizedString("Encrypted Package Saved"),
              localizedString("The .qnpocket package contains encrypted manifest and payload data only."));
    services_.log.debug("secure pocket package completed itemID={} selectedCount={}", id.text(), items.size());
}

void SecurePocketFinderActions::exportOrTakeBack(const Uuid& id, const Path& destination) const {
    ScopeExit takeBack([&] {
        try {
            securePocketVaultStore_.deleteItem(id);
        } catch (const std::exception&) {
            return; // The export's error is the one to report.
        }
    });
    securePocketVaultStore_.exportPackage(id, destination);
    takeBack.dismiss();
}

std::optional<Path> SecurePocketFinderActions::choosePackageDestination() const {
    return services_.dialogs.chooseToSave({.title = localizedString("Save Encrypted Package"),
                                           .prompt = localizedString("Save Package"),
                                           .allowedExtensions = {"qnpocket"},
                                           .name = "SecurePocketExport.qnpocket"});
}

void SecurePocketFinderActions::showAlert(std::string title, std::string message) const {
    services_.dialogs.run(
        {.title = std::move(title), .message = std::move(message), .buttons = {localizedString("OK")}});
}

} // namespace parvex::finder
