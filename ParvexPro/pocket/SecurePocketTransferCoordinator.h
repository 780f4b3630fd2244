#pragma once

#include "ParvexPro/pocket/SecurePocketTreskTokenStore.h"
#include "libs/pocket-core/SecurePocketShareLink.h"
#include "libs/pocket-storage/SecurePocketVaultStore.h"
#include "platform/api/Machine.h"

#include <stop_token>

namespace parvex::pocket {

struct TransferServices {
    const platform::Bundle& bundle;
    const platform::Folders& folders;
    const FileSystem& files;
    platform::Scheduler& scheduler;
    platform::DefaultsSuites& defaults;
    platform::Dialogs& dialogs;
    platform::Pasteboard& pasteboard;
    platform::Keychain& keychain;
    platform::Http& http;

    /// For the constructor of a `Feature`.
    [[nodiscard]] static TransferServices of(const platform::Machine& machine);
};

/// Creates and opens Secure Links, and asks for the settings that they need. Each transfer is a background job of its
/// own and ends in one alert. Making a coordinator touches neither the disk nor the keychain. Main thread only.
class SecurePocketTransferCoordinator {
public:
    /// Runs once the item is in the vault, before the alert. May be empty.
    using Completion = std::function<void()>;

    struct TransferEndpoint {
        Url baseURL;
        std::string bearerToken;
    };

    explicit SecurePocketTransferCoordinator(const TransferServices& services);
    /// Cancels the requests under way, so that quitting waits for no server. They end without an alert.
    ~SecurePocketTransferCoordinator();

    /// Asks for the files.
    void createSecureLink();
    /// Asks for the settings when there are none. The link ends up on the clipboard.
    void startSecureLinkUpload(std::vector<Path> fileURLs);

    /// Asks for the link.
    void openSecureLink(Completion completion = {});
    /// Needs no settings: the link names its server.
    void handleOpenedShareLink(const SecurePocketShareLink& link, Completion completion = {});

    /// True when the settings were saved.
    bool showTransferSettings(const std::optional<std::string>& explanation = std::nullopt);
    [[nodiscard]] std::optional<Url> resolvedBaseURL() const;
    [[nodiscard]] std::optional<TransferEndpoint> resolveTransferEndpoint() const;

private:
    [[nodiscard]] std::optional<TransferEndpoint> endpointOrPromptForSettings(const std::string& explanation);
    [[nodiscard]] bool saveTransferSettings(std::string_view baseURLText, std::string_view tokenText);

    using FailurePresenter = void (SecurePocketTransferCoordinator::*)(const std::string& description);
    /// `transfer` may outlive the coordinator, and so holds nothing of it.
    template <class Transfer, class Presenter>
    void runTransfer(TransferEndpoint endpoint, Transfer transfer, Presenter presentResult,
                     FailurePresenter presentFailure);

    void copySecureLink(const SecurePocketShareLink& link);
    void presentSecureLinkFailure(const std::string& description);
    void presentSecureLinkImported(const Completion& completion, const SecurePocketVaultRecord& record);
    void presentSecureReceiveFailure(const std::string& description);
    /// Localizes both.
    void alert(std::string_view title, std::string_view message);

    TransferServices services_;
    SecurePocketVaultStore vaultStore_;
    SecurePocketTreskTokenStore tokenStore_;
    std::stop_source cancellation_;
    Lifetime lifetime_;
};

} // namespace parvex::pocket
