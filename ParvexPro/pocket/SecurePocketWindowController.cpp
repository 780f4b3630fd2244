#include "ParvexPro/pocket/SecurePocketWindowController.h"

#include "libs/foundation/Text.h"
#include "libs/pocket-core/SecurePocketPackage.h"
#include "libs/pocket-storage/SecurePocketVaultKeyProvider.h"
#include "libs/shared-core/Localization.h"
#include "libs/shared-core/Sanitizers.h"
#include "platform/api/Scheduler.h"

namespace parvex::pocket {
namespace {

using enum SecurePocketItemKind;

constexpr std::int64_t displayTitleLimit = 180;

std::string displayTitle(std::string_view title) {
    return sanitizedSingleLine(title, displayTitleLimit, localizedString("Untitled Item"));
}

std::string kindLabel(SecurePocketItemKind kind) {
    switch (kind) {
    case note: return localizedString("Note");
    case clipboard: return localizedString("Clipboard");
    case screenshot: return localizedString("Screenshot");
    case file: return localizedString("File");
    case folderBundle: return localizedString("File Bundle");
    case incomingDrop: return localizedString("Incoming Drop");
    case sealedShareCopy: break;
    }
    return localizedString("Sealed Share Copy");
}

/// What the user can mend, when the keychain is why the vault could not be reached; else nothing.
std::string keychainCause(const std::exception& error) {
    using Error = KeychainSecurePocketVaultKeyProviderError;
    const auto* keychain = dynamic_cast<const Error*>(&error);
    if (keychain == nullptr || keychain->kind != Error::Case::keychainStatus) {
        return {};
    }
    switch (static_cast<platform::KeychainStatus>(keychain->value)) {
    case platform::KeychainStatus::notAvailable: return localizedString("The keychain is not available.");
    case platform::KeychainStatus::locked: return localizedString("The keychain is locked.");
    default: return {};
    }
}

struct Failure {
    /// The cause that the user may be told, which may be empty.
    std::string cause;
    /// The program quit while the work waited, which is nothing to tell.
    bool isAbandoned = false;
};

/// Absent when the work succeeds.
std::optional<Failure> failureOf(const std::function<void()>& work) {
    try {
        work();
        return std::nullopt;
    } catch (const platform::AbandonedWait&) {
        return Failure{.isAbandoned = true};
    } catch (const std::exception& error) {
        return Failure{.cause = keychainCause(error)};
    }
}

bool succeeds(const std::function<void()>& work) {
    return !failureOf(work);
}

} // namespace

SecurePocketWindowController::SecurePocketWindowController(SecurePocketVaultStore vaultStore, SecurePocketView& view,
                                                           platform::Dialogs& dialogs,
                                                           const platform::Pasteboard& pasteboard)
    : vaultStore_(std::move(vaultStore)), view_(view), dialogs_(dialogs), pasteboard_(pasteboard) {}

void SecurePocketWindowController::showSecurePocketWindow() {
    view_.showWindow();
    isLocked_ = false;
    changeVault("Secure Pocket could not be opened.", [this] { vaultStore_.ensureVaultLayout(); });
}

void SecurePocketWindowController::reloadPocketItems() {
    if (isLocked_) {
        view_.showStatus(localizedString("Secure Pocket is locked."));
        view_.showNotice(localizedString("Open Secure Pocket again to unlock it."));
        return;
    }
    std::vector<SecurePocketVaultRecord> records;
    if (const auto failure = failureOf([&] { records = vaultStore_.loadRecords(); })) {
        view_.showRows({});
        if (!failure->isAbandoned) {
            showPocketError("Secure Pocket items could not be loaded.", failure->cause);
        }
        return;
    }
    view_.showStatus(localizedFormat("%d encrypted item(s)", records.size()));
    if (records.empty()) {
        view_.showNotice(localizedString("No Secure Pocket items yet."));
        return;
    }
    std::vector<PocketItemRow> rows;
    rows.reserve(records.size());
    for (const SecurePocketVaultRecord& record : records) {
        rows.push_back(makePocketItemRow(record));
    }
    view_.showRows(rows);
}

void SecurePocketWindowController::createNote() {
    const auto draft = view_.askForNote();
    if (!draft || (text::isBlank(draft->title) && draft->body.empty())) {
        return;
    }
    const std::string title(text::trimmed(draft->title));
    changeVault("The note could not be encrypted.", [&] {
        vaultStore_.addNote(title.empty() ? localizedString("Private Note") : title, draft->body, note);
    });
}

void SecurePocketWindowController::addFiles() {
    const std::vector<Path> chosen = dialogs_.chooseToOpen({
        .title = localizedString("Add Files to Secure Pocket"),
        .prompt = localizedString("Add Files"),
        .allowsMultiple = true,
    });
    if (!chosen.empty()) {
        changeVault("The selected file(s) could not be encrypted.", [&] { vaultStore_.addFileItem(chosen); });
    }
}

void SecurePocketWindowController::saveClipboard() {
    const std::string text = pasteboard_.text().value_or("");
    if (text.empty()) {
        showPocketError("The clipboard does not contain text.");
        return;
    }
    changeVault("The clipboard text could not be encrypted.",
                [&] { vaultStore_.addNote(localizedString("Clipboard Snippet"), text, clipboard); });
}

void SecurePocketWindowController::importPackage() {
    const std::vector<Path> chosen = dialogs_.chooseToOpen({
        .title = localizedString("Import Encrypted Package"),
        .prompt = localizedString("Import"),
        .allowedExtensions = {std::string(SecurePocketPackageCodec::fileExtension)},
    });
    if (!chosen.empty()) {
        importPackageFile(chosen.front());
    }
}

void SecurePocketWindowController::lockPocket() {
    isLocked_ = true;
    reloadPocketItems();
}

void SecurePocketWindowController::importConfirmedPackage(const Path& packageURL) {
    showSecurePocketWindow();
    importPackageFile(packageURL);
}

PocketItemRow SecurePocketWindowController::makePocketItemRow(const SecurePocketVaultRecord& record) const {
    // An item that does not open is listed all the same.
    std::string title;
    succeeds([&] { title = vaultStore_.decryptItemManifest(record.id).title; });
    return {displayTitle(title), kindLabel(record.kind) + " - " + localizedDateTime(record.updatedAt)};
}

void SecurePocketWindowController::importPackageFile(const Path& packageURL) {
    changeVault("The encrypted package could not be imported.",
                [&] { vaultStore_.importPackageFile(packageURL, sealedShareCopy); });
}

void SecurePocketWindowController::changeVault(std::string_view failureText, const std::function<void()>& work) {
    if (const auto failure = failureOf(work)) {
        if (!failure->isAbandoned) {
            showPocketError(failureText, failure->cause);
        }
    } else {
        reloadPocketItems();
    }
}

void SecurePocketWindowController::showPocketError(std::string_view text, std::string cause) {
    dialogs_.run(
        {.title = localizedString("Secure Pocket"), .message = localizedString(text), .note = std::move(cause)});
}

} // namespace parvex::pocket
