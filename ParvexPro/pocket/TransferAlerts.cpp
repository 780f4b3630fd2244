#include "ParvexPro/pocket/TransferAlerts.h"

#include "libs/pocket-core/SecurePocketCryptoError.h"
#include "libs/shared-core/Localization.h"
#include "libs/shared-core/Sanitizers.h"

namespace parvex::pocket {
namespace {

constexpr std::int64_t errorTextLimit = 500;

std::string cryptoErrorDescription(const SecurePocketCryptoError& error) {
    using enum SecurePocketCryptoError::Case;
    switch (error.kind) {
    case payloadTooLarge:
        return localizedFormat("%@ is too large for Secure Pocket. Limit: %@.",
                               sanitizedTransferErrorText(lastComponent(error.path)), localizedByteCount(error.limit));
    case directoryPayloadUnsupported: return localizedString("Secure Link currently supports files only.");
    case symbolicLinkUnsupported:
        return localizedString("Secure Pocket cannot encrypt symbolic links. Select the original file instead.");
    case unsupportedFileType: return localizedString("Secure Pocket cannot encrypt one of the selected items.");
    case tooManyPayloads: return localizedFormat("Secure Pocket supports up to %d files in one item.", error.limit);
    default: return localizedString("This Secure Pocket item is damaged or unsupported.");
    }
}

} // namespace

void presentTransferAlert(platform::Dialogs& dialogs, const std::string& title, const std::string& message) {
    dialogs.run({.title = title, .message = message});
}

std::string transferErrorDescription(const std::exception& error) {
    const auto* cryptoError = dynamic_cast<const SecurePocketCryptoError*>(&error);
    return cryptoError != nullptr ? cryptoErrorDescription(*cryptoError) : sanitizedTransferErrorText(error.what());
}

std::string sanitizedTransferErrorText(std::string_view text) {
    return sanitizedSingleLine(text, errorTextLimit, localizedString("Secure Pocket could not complete the transfer."));
}

} // namespace parvex::pocket
