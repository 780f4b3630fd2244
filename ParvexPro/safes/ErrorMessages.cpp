#include "ParvexPro/safes/ErrorMessages.h"

#include "libs/foundation/Text.h"
#include "libs/secure-archive/SecureArchiveError.h"
#include "libs/shared-core/Localization.h"
#include "libs/shared-core/Sanitizers.h"

namespace parvex::safes {
namespace {

constexpr int pathLimit = 500;
constexpr int toolNameLimit = 80;
constexpr int detailsLimit = 1000;

constexpr std::string_view onlyRegularFiles =
    "Secure Archive can only read regular files and folders. Select the original file instead.";

std::string shownPath(std::string_view path) {
    return sanitizedSingleLine(path, pathLimit, localizedString("the selected path"));
}

std::string engineErrorMessage(const SecureArchiveError& error, std::string_view appName) {
    using enum SecureArchiveError::Case;
    switch (error.kind) {
    case unsupportedVersion:
        return withAppName(localizedString("This secure archive was created by a newer version of Parvex Pro."),
                           appName);
    case pathTraversal: return localizedString("The secure archive contains an unsafe path and was not restored.");
    case conflict:
        if (error.isSymbolicLink) {
            return localizedFormat(
                "The destination path contains a symbolic link at %@. Choose a direct folder or file path.",
                shownPath(error.path));
        }
        return localizedFormat("A file already exists at %@.", shownPath(error.path));
    case unsupportedFileType: return localizedString(onlyRegularFiles);
    case emptySelection: return localizedString("Choose at least one file or folder.");
    case invalidArchive: return localizedString("This is not a valid secure archive.");
    case wrongPasswordOrCorruptArchive:
        return localizedString("The password is incorrect, or the secure archive is damaged.");
    case cancelled: return localizedString("The operation was cancelled.");
    case cryptoFailed: return localizedString("Could not complete encryption.");
    case manifestTooLarge: return localizedString("This selection is too large to describe in one secure archive.");
    case archiveContainsItself:
        return localizedString("Choose files or folders that do not include the secure archive you are updating.");
    }
    return error.what();
}

} // namespace

std::string withAppName(std::string_view text, std::string_view appName) {
    return text::replacingAll(text, "Parvex Pro", appName);
}

std::string compatibleArchiveErrorMessage(CompatibleEncryptedArchiveError::Case kind, const Path& path,
                                          std::string_view details) {
    using enum CompatibleEncryptedArchiveError::Case;
    switch (kind) {
    case processFailed:
        return localizedFormat("%@ failed:\n%@",
                               sanitizedSingleLine(lastComponent(path), toolNameLimit, localizedString("Helper tool")),
                               sanitizedSingleLine(details, detailsLimit, localizedString("The helper tool failed.")));
    case unsafeArchive:
        return localizedFormat(
            "The archive path contains a symbolic link at %@. Select the original encrypted file instead.",
            shownPath(path.native()));
    case unsafeDestination:
        return localizedFormat(
            "The destination path contains a symbolic link at %@. Choose a direct folder or file path.",
            shownPath(path.native()));
    case sevenZipToolMissing:
        return localizedString("7z and AES-ZIP need a 7-Zip command-line helper. Install 7zz/7z or bundle 7zz with the "
                               "app, then try again.");
    case unsupportedArchiveFile: return localizedString(onlyRegularFiles);
    case destinationInsideSelection:
        return localizedString(
            "Choose files or folders that do not include the encrypted file you are creating or updating.");
    case unsupportedExistingDMG:
        return localizedString(
            "This DMG could not be opened or updated. Use a read-write encrypted DMG or create a new encrypted file.");
    }
    return {};
}

std::string secureArchiveErrorMessage(const std::exception& error, std::string_view appName) {
    if (dynamic_cast<const CompatibleEncryptedArchiveError*>(&error) != nullptr) {
        return error.what();
    }
    if (const auto* engineError = dynamic_cast<const SecureArchiveError*>(&error)) {
        return engineErrorMessage(*engineError, appName);
    }
    return sanitizedSingleLine(error.what(), detailsLimit,
                               localizedString("Secure Archive could not complete the operation."));
}

} // namespace parvex::safes
