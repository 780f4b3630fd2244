#include "ParvexPro/safes/SafeDialogs.h"

#include "ParvexPro/safes/ErrorMessages.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"

#include <algorithm>

namespace parvex::safes {
namespace {

using platform::Alert;

constexpr std::size_t mostListedSkippedItems = 8;

std::string defaultArchiveFileName(std::span<const Path> selection, SecureArchiveFileFormat format) {
    return (selection.size() == 1 ? lastComponent(selection.front()) : localizedString("Archive")) + "." +
           fileExtension(format);
}

std::optional<Path> defaultSaveDirectory(std::span<const Path> selection) {
    return selection.empty() ? std::nullopt : std::optional(parentFolder(standardized(selection.front())));
}

} // namespace

std::optional<std::string> passwordEntryProblem(std::string_view password, std::string_view confirmation) {
    if (password.empty()) {
        return localizedString("Enter a password to continue.");
    }
    if (confirmation != password) {
        return localizedString("The passwords do not match.");
    }
    return std::nullopt;
}

SafeDialogs::SafeDialogs(platform::Dialogs& dialogs, std::string appName)
    : dialogs_(dialogs), appName_(std::move(appName)) {}

std::optional<std::string> SafeDialogs::promptForPasswordConfirmation(std::string title, std::string message,
                                                                      Confirmation confirmation) {
    Alert alert{.title = std::move(title),
                .message = std::move(message),
                .buttons = {localizedString("Continue"), localizedString("Cancel")},
                .fields = {{.placeholder = localizedString("Password"), .isSecure = true}}};
    if (confirmation == Confirmation::asked) {
        alert.fields.push_back({.placeholder = localizedString("Confirm Password"), .isSecure = true});
    }
    while (true) {
        const platform::AlertAnswer answer = runNearPointer(alert);
        if (!answer.isFirstButton()) {
            return std::nullopt;
        }
        const auto problem = passwordEntryProblem(answer.fields.front(), answer.fields.back());
        if (!problem) {
            return answer.fields.front();
        }
        alert.errorText = *problem;
        alert.fields.front().text = answer.fields.front();
        alert.fields.back().text = answer.fields.back();
    }
}

std::optional<SecureArchiveConflictPolicy> SafeDialogs::chooseRestoreConflictPolicy() {
    constexpr std::array policies{SecureArchiveConflictPolicy::keepBoth, SecureArchiveConflictPolicy::replace};
    const platform::AlertAnswer answer = runNearPointer({
        .title = localizedString("If restored items already exist"),
        .message = withAppName(
            localizedString("Choose how Parvex Pro should handle name conflicts in the destination folder."), appName_),
        .buttons = {localizedString("Keep Both"), localizedString("Replace"), localizedString("Cancel")},
    });
    return answer.button && *answer.button < policies.size() ? std::optional(policies[*answer.button]) : std::nullopt;
}

void SafeDialogs::presentSecureArchiveFailure(const std::exception& error) {
    runNearPointer({.title = localizedString("Secure Archive Failed"),
                    .message = secureArchiveErrorMessage(error, appName_),
                    .style = Alert::Style::warning,
                    .buttons = {localizedString("OK")}});
}

void SafeDialogs::presentSkippedItemsReport(std::vector<SecureArchiveWarning> warnings) {
    std::ranges::sort(warnings, {}, &SecureArchiveWarning::path);
    std::vector<std::string> paths;
    for (const auto& warning : std::span(warnings).first(std::min(warnings.size(), mostListedSkippedItems))) {
        paths.push_back(warning.path);
    }
    const std::size_t unlisted = warnings.size() - paths.size();
    const std::string addition = unlisted > 0 ? localizedFormat("\n…and %d more", unlisted) : "";

    const bool areAllLinks = std::ranges::all_of(warnings, [](const SecureArchiveWarning& warning) {
        return warning.message == SecureArchiveWarning::skippedSymbolicLink;
    });
    const std::string_view format = areAllLinks ? "Parvex Pro skips symbolic links so archives never silently include "
                                                  "files outside the selected folder.\n\n%@%@"
                                                : "Parvex Pro skips symbolic links and unsupported filesystem items so "
                                                  "Safes contain only restorable local files and folders.\n\n%@%@";
    runNearPointer(
        {.title = localizedString(areAllLinks ? "Some symbolic links were skipped" : "Some items were skipped"),
         .message = withAppName(localizedFormat(format, text::joined(paths, "\n"), addition), appName_),
         .buttons = {localizedString("OK")}});
}

std::optional<Path> SafeDialogs::chooseNewArchiveDestination(std::span<const Path> selection,
                                                             SecureArchiveFileFormat format) {
    return chooseToSave({.title = localizedString("Encrypt to New File"),
                         .message = localizedFormat("Save the encrypted file as %@.", title(format)),
                         .prompt = localizedString("Encrypt"),
                         .folder = defaultSaveDirectory(selection),
                         .allowedExtensions = {fileExtension(format)},
                         .name = defaultArchiveFileName(selection, format)});
}

std::optional<Path> SafeDialogs::chooseExistingArchive(SecureArchiveFileFormat format) {
    const auto chosen =
        dialogs_.chooseToOpen({.title = localizedString("Choose Existing File"),
                               .message = localizedFormat("Choose the existing %@ file to update.", title(format)),
                               .prompt = localizedString("Choose"),
                               .allowedExtensions = {fileExtension(format)}});
    return chosen.empty() ? std::nullopt : std::optional(standardized(chosen.front()));
}

std::optional<Path> SafeDialogs::chooseRestoreDestination(const Path& archive) {
    return chooseToSave({.title = localizedString("Decrypt Safe"),
                         .message = localizedString("Choose where to restore the contents."),
                         .prompt = localizedString("Decrypt"),
                         .folder = parentFolder(archive),
                         .choice = platform::FilePanel::Choice::folders,
                         .name = localizedFormat("%@ Contents", baseName(archive))});
}

platform::AlertAnswer SafeDialogs::runNearPointer(Alert alert) {
    alert.placement = Alert::Placement::nearPointer;
    return dialogs_.run(alert);
}

std::optional<Path> SafeDialogs::chooseToSave(const platform::FilePanel& panel) {
    const auto chosen = dialogs_.chooseToSave(panel);
    return chosen ? std::optional(standardized(*chosen)) : std::nullopt;
}

} // namespace parvex::safes
