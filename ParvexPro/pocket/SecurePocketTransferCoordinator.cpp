#include "ParvexPro/pocket/SecurePocketTransferCoordinator.h"

#include "ParvexPro/pocket/SecureLinkReceipt.h"
#include "ParvexPro/pocket/SecureLinkUpload.h"
#include "ParvexPro/pocket/TransferAlerts.h"
#include "libs/foundation/Text.h"
#include "libs/pocket-core/SecurePocketOpenRoute.h"
#include "libs/pocket-networking/TreskSecurePocketClient.h"
#include "libs/pocket-storage/ApplicationVault.h"
#include "libs/shared-core/AppIdentity.h"
#include "libs/shared-core/Localization.h"
#include "libs/shared-core/TreskBaseUrl.h"
#include "platform/api/Pasteboard.h"

namespace parvex::pocket {
namespace {

using Coordinator = SecurePocketTransferCoordinator;

constexpr int linkFieldWidth = 520;
constexpr int settingFieldWidth = 390;
constexpr int settingLabelWidth = 110;

platform::Alert settingsAlert(const std::optional<std::string>& explanation, const std::optional<Url>& baseURL) {
    return {
        .title = localizedString("Secure Pocket Transfer Settings"),
        .message = explanation.value_or(
            localizedString("Configure the Tresk endpoint used for Secure Links. Tresk receives ciphertext only; "
                            "plaintext and decryption keys stay on this Mac or in the URL fragment.")),
        .buttons = {localizedString("Save"), localizedString("Cancel")},
        .fields = {{.label = localizedString("Tresk Base URL:"),
                    .placeholder = "https://tresk.example.com/",
                    .text = baseURL ? baseURL->text() : "",
                    .width = settingFieldWidth,
                    .labelWidth = settingLabelWidth},
                   {.label = localizedString("Auth Token:"),
                    .placeholder = localizedString("Tresk auth token"),
                    .isSecure = true,
                    .width = settingFieldWidth,
                    .labelWidth = settingLabelWidth}},
        .note = localizedString("Leave the token blank to keep the saved token. Auth is sent only as a Bearer token to "
                                "Tresk. File contents are encrypted before upload."),
    };
}

void saveBaseURLOverride(platform::DefaultsSuites& defaults, const Url& baseURL) {
    defaults.standard().set(treskBaseURLOverrideKey, baseURL.text());
    if (platform::Defaults* shared = defaults.suite(appGroupIdentifier)) {
        shared->set(treskBaseURLOverrideKey, baseURL.text());
        shared->synchronize();
    }
}

} // namespace

TransferServices TransferServices::of(const platform::Machine& machine) {
    return {machine.bundle,  machine.folders,    machine.files,    machine.scheduler, machine.defaults,
            machine.dialogs, machine.pasteboard, machine.keychain, machine.http};
}

Coordinator::SecurePocketTransferCoordinator(const TransferServices& services)
    : services_(services),
      vaultStore_(makeVaultStore(services.bundle, services.folders, services.files, services.keychain,
                                 services.scheduler.clock())),
      tokenStore_(services.keychain, treskTokenKeychainItem(services.bundle)) {}

Coordinator::~SecurePocketTransferCoordinator() {
    cancellation_.request_stop();
}

template <class Transfer, class Presenter>
void Coordinator::runTransfer(TransferEndpoint endpoint, Transfer transfer, Presenter presentResult,
                              FailurePresenter presentFailure) {
    auto job = [endpoint = std::move(endpoint), transfer = std::move(transfer), vaultStore = vaultStore_,
                &http = services_.http, &clock = services_.scheduler.clock(), cancellation = cancellation_.get_token(),
                presentResult = std::move(presentResult), presentFailure, this]() -> platform::Task {
        try {
            const TreskSecurePocketClient client(
                endpoint.baseURL, std::make_unique<StaticTreskAuthProvider>(endpoint.bearerToken), http, cancellation);
            return std::bind_front(presentResult, transfer(vaultStore, client, clock));
        } catch (const std::exception& error) {
            return std::bind_front(presentFailure, this, transferErrorDescription(error));
        }
    };
    services_.scheduler.background(std::move(job), lifetime_.guard([](const platform::Task& report) { report(); }));
}

void Coordinator::createSecureLink() {
    std::vector<Path> fileURLs = services_.dialogs.chooseToOpen({
        .title = localizedString("Create Secure Link"),
        .message = localizedString("Choose the local file(s) to encrypt before upload."),
        .prompt = localizedString("Create Link"),
        .allowsMultiple = true,
    });
    if (!fileURLs.empty()) {
        startSecureLinkUpload(std::move(fileURLs));
    }
}

void Coordinator::startSecureLinkUpload(std::vector<Path> fileURLs) {
    if (fileURLs.empty()) {
        alert("No Files Selected", "Choose one or more files to create a Secure Link.");
        return;
    }
    auto endpoint = endpointOrPromptForSettings(
        localizedString("Secure Link needs a Tresk server URL and auth token before it can upload encrypted data."));
    if (!endpoint) {
        return;
    }
    const auto upload = [fileURLs = std::move(fileURLs)](const auto& vaultStore, const auto& client,
                                                         const auto& clock) {
        return uploadSecureLink(vaultStore, fileURLs, client, clock);
    };
    runTransfer(std::move(*endpoint), upload, std::bind_front(&Coordinator::copySecureLink, this),
                &Coordinator::presentSecureLinkFailure);
}

void Coordinator::copySecureLink(const SecurePocketShareLink& link) {
    if (!services_.pasteboard.setText(link.url.text())) {
        presentSecureLinkFailure(localizedString("The link could not be put on the clipboard."));
        return;
    }
    alert("Secure Link Copied", "The encrypted share link is on the clipboard. Tresk stores only ciphertext; the "
                                "decryption key is kept in the link fragment.");
}

void Coordinator::presentSecureLinkFailure(const std::string& description) {
    presentTransferAlert(services_.dialogs, localizedString("Secure Link Failed"), description);
}

void Coordinator::openSecureLink(Completion completion) {
    const platform::AlertAnswer answer = services_.dialogs.run({
        .title = localizedString("Open Secure Link"),
        .message =
            localizedString("Paste a Secure Link to download ciphertext from Tresk and import it into Secure Pocket."),
        .buttons = {localizedString("Open"), localizedString("Cancel")},
        .fields = {{.placeholder = "https://...", .width = linkFieldWidth}},
    });
    const auto route =
        answer.isFirstButton() ? SecurePocketOpenRouteParser::routeFromText(answer.fields.at(0)) : std::nullopt;
    if (const auto* link = route ? std::get_if<SecurePocketShareLink>(&*route) : nullptr) {
        handleOpenedShareLink(*link, std::move(completion));
    }
}

void Coordinator::handleOpenedShareLink(const SecurePocketShareLink& link, Completion completion) {
    if (!link.encryptedItemID) {
        alert("Secure Link Unsupported",
              "This link is missing the encrypted item identifier. Ask the sender to create a fresh Secure Link.");
        return;
    }
    const auto baseURL = shareServerBaseURL(link.url);
    if (!baseURL) {
        alert("Secure Link Unsupported",
              "This Secure Link does not point to a supported Tresk Secure Pocket endpoint.");
        return;
    }
    const auto receive = [link](const auto& vaultStore, const auto& client, const auto& clock) {
        return receiveSharedItem(vaultStore, link, *link.encryptedItemID, client, clock);
    };
    // Anyone may have made the link, so its server gets no token of the user's.
    runTransfer({.baseURL = *baseURL, .bearerToken = ""}, receive,
                std::bind_front(&Coordinator::presentSecureLinkImported, this, std::move(completion)),
                &Coordinator::presentSecureReceiveFailure);
}

void Coordinator::presentSecureLinkImported(const Completion& completion, const SecurePocketVaultRecord& record) {
    if (completion) {
        completion();
    }
    presentTransferAlert(
        services_.dialogs, localizedString("Secure Link Imported"),
        localizedFormat("%@ was downloaded as ciphertext, decrypted locally, and added to Secure Pocket.",
                        record.id.text()));
}

void Coordinator::presentSecureReceiveFailure(const std::string& description) {
    presentTransferAlert(services_.dialogs, localizedString("Secure Receive Failed"), description);
}

bool Coordinator::showTransferSettings(const std::optional<std::string>& explanation) {
    const platform::AlertAnswer answer = services_.dialogs.run(settingsAlert(explanation, resolvedBaseURL()));
    try {
        return answer.isFirstButton() && saveTransferSettings(answer.fields.at(0), answer.fields.at(1));
    } catch (const SecurePocketTreskTokenStoreError& error) {
        presentTransferAlert(services_.dialogs, localizedString("Secure Pocket Settings Failed"),
                             transferErrorDescription(error));
        return false;
    }
}

bool Coordinator::saveTransferSettings(std::string_view baseURLText, std::string_view tokenText) {
    const auto baseURL = validatedTreskBaseURL(baseURLText);
    if (!baseURL) {
        alert("Invalid Tresk Base URL", "Enter an http or https URL for the Tresk server.");
        return false;
    }
    const bool hasSavedToken = tokenStore_.readToken().has_value();
    if (!text::isBlank(tokenText)) {
        tokenStore_.saveToken(tokenText);
    } else if (!hasSavedToken) {
        alert("Missing Tresk Auth Token", "Enter a Tresk auth token before saving Secure Pocket transfer settings.");
        return false;
    }
    saveBaseURLOverride(services_.defaults, *baseURL);
    return true;
}

std::optional<Url> Coordinator::resolvedBaseURL() const {
    return resolvedTreskBaseURL(services_.defaults, services_.bundle);
}

std::optional<Coordinator::TransferEndpoint> Coordinator::resolveTransferEndpoint() const {
    try {
        const auto baseURL = resolvedBaseURL();
        const auto token = baseURL ? tokenStore_.readToken() : std::nullopt;
        return token ? std::optional(TransferEndpoint{*baseURL, *token}) : std::nullopt;
    } catch (const SecurePocketTreskTokenStoreError&) {
        return std::nullopt; // saving the settings will say what is wrong with the keychain
    }
}

std::optional<Coordinator::TransferEndpoint> Coordinator::endpointOrPromptForSettings(const std::string& explanation) {
    if (auto endpoint = resolveTransferEndpoint()) {
        return endpoint;
    }
    return showTransferSettings(explanation) ? resolveTransferEndpoint() : std::nullopt;
}

void Coordinator::alert(std::string_view title, std::string_view message) {
    presentTransferAlert(services_.dialogs, localizedString(title), localizedString(message));
}

} // namespace parvex::pocket
