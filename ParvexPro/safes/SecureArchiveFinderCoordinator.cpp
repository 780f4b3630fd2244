#include "ParvexPro/safes/SecureArchiveFinderCoordinator.h"

#include "ParvexPro/safes/ErrorMessages.h"
#include "ParvexPro/safes/RestoreClashes.h"
#include "libs/finder-features/CompatibleArchiveEncryption.h"
#include "libs/finder-features/DiskImageTool.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/AppIdentity.h"
#include "libs/shared-core/Localization.h"

namespace parvex::safes {
namespace {

using Case = SecureArchiveError::Case;
using Format = SecureArchiveFileFormat;
using finder::FinderOpenRequest;

std::vector<Path> resolveRequestSelection(const FinderOpenRequest& request, SecureArchiveSecurityScopedAccess& access) {
    const auto& bookmarks = request.selectedSecurityScopedBookmarks;
    std::vector<Path> items;
    for (const Path& path : request.selection().paths()) {
        const Path item = standardized(path);
        const auto bookmark = bookmarks.find(item.native());
        items.push_back(bookmark != bookmarks.end() ? access.startAccessing(item, bookmark->second) : item);
    }
    return items;
}

std::vector<Path> resolveSources(const FinderOpenRequest& request, SecureArchiveSecurityScopedAccess& access) {
    std::vector<Path> sources = resolveRequestSelection(request, access);
    if (sources.empty()) {
        throw SecureArchiveError(Case::emptySelection);
    }
    return sources;
}

} // namespace

SecureArchiveFinderCoordinator::SecureArchiveFinderCoordinator(const Services& services, SafeWindows& windows,
                                                               const SecureArchiveLimits& limits)
    : services_(services),
      manager_(services.files, services.scheduler, services.folders.temporary, limits),
      windows_(windows),
      dialogs_(services.dialogs, appDisplayName(services.bundle)),
      runner_(services.scheduler, appBundleIdentifier(services.bundle) + ".secure-archive", services.workspace,
              dialogs_, windows) {}

std::vector<Format> SecureArchiveFinderCoordinator::offeredFileFormats() const {
    std::vector<Format> formats(allFileFormats.begin(), allFileFormats.end());
    // The 7-Zip tool can be installed while the chooser is up, and is reported when missing; the disk-image tool
    // cannot be.
    if (!finder::canRunDiskImageTool(services_.processes)) {
        std::erase(formats, Format::dmg);
    }
    return formats;
}

void SecureArchiveFinderCoordinator::encryptToNewFile(const FinderOpenRequest& request) {
    runFlow([&](const Access& access) {
        const std::vector<Path> sources = resolveSources(request, *access);
        const auto operation = windows_.chooseArchiveOperation(offeredFileFormats());
        if (!operation) {
            return;
        }
        const Format format = operation->choice.format;
        const auto chosen = dialogs_.chooseNewArchiveDestination(sources, format);
        if (!chosen) {
            return;
        }
        const Path destination = access->startAccessing(*chosen);
        runner_.runArchiveOperation(
            localizedFormat(operation->password ? "Encrypting %@" : "Compressing %@", title(format)), access,
            [=, this](const ProgressCallback& progress, const CancellationCheck& isCancelled) {
                performCreate(*operation, sources, destination, progress, isCancelled);
                return std::vector{destination};
            });
    });
}

void SecureArchiveFinderCoordinator::addToExistingArchive(const FinderOpenRequest& request) {
    runFlow([&](const Access& access) {
        const std::vector<Path> sources = resolveSources(request, *access);
        const auto format = windows_.chooseEncryptedFileType(SafeWindows::Target::existingFile, offeredFileFormats());
        const auto chosen = format ? dialogs_.chooseExistingArchive(*format) : std::nullopt;
        if (!chosen) {
            return;
        }
        const Path archive = access->startAccessing(*chosen);
        if (format == Format::safe) {
            manager_.validateArchiveFile(archive);
            manager_.checkAddableSelection(archive, sources);
        }
        const std::string message = localizedFormat(
            "Enter the password for the %@. Parvex Pro uses it only for this action.", fileKind(*format));
        const auto password = dialogs_.promptForPasswordConfirmation(localizedString("Add to Existing File"),
                                                                     withAppName(message, dialogs_.appName()));
        if (!password) {
            return;
        }
        runner_.runArchiveOperation(localizedFormat("Updating %@", title(*format)), access,
                                    [=, this](const ProgressCallback& progress, const CancellationCheck& isCancelled) {
                                        performAdd(*format, sources, archive, *password, progress, isCancelled);
                                        return std::vector{archive};
                                    });
    });
}

void SecureArchiveFinderCoordinator::decryptOrOpenArchive(const FinderOpenRequest& request) {
    runFlow([&](const Access& access) {
        const std::vector<Path> items = resolveRequestSelection(request, *access);
        if (items.size() != 1) {
            throw SecureArchiveError(Case::invalidArchive);
        }
        const std::string extension = text::lowercased(pathExtension(items.front()));
        if (extension == fileExtension(Format::dmg)) {
            openEncryptedDiskImage(items.front(), access);
        } else if (extension == fileExtension(Format::sevenZip) || extension == fileExtension(Format::zip)) {
            decryptCompatibleArchive(items.front(), access);
        } else {
            openSafeArchive(items.front(), access);
        }
    });
}

void SecureArchiveFinderCoordinator::openSafeArchive(const Path& archive) {
    runFlow([&](const Access& access) { openSafeArchive(access->startAccessing(archive), access); });
}

void SecureArchiveFinderCoordinator::runFlow(const std::function<void(const Access&)>& flow) {
    if (isPresentingInteractiveFlow_) {
        return;
    }
    const ScopedFlag presenting(isPresentingInteractiveFlow_);
    try {
        flow(std::make_shared<SecureArchiveSecurityScopedAccess>(services_.securityScopes));
    } catch (const std::exception& error) {
        dialogs_.presentSecureArchiveFailure(error);
    }
}

void SecureArchiveFinderCoordinator::openSafeArchive(const Path& archive, const Access& access) {
    if (!SecureArchiveManager::isSafeFile(archive)) {
        throw SecureArchiveError(Case::invalidArchive);
    }
    manager_.validateArchiveFile(archive);
    const auto password = dialogs_.promptForPasswordConfirmation(
        localizedString("Decrypt Safe"),
        localizedString("Enter the password for this Safe. Contents are restored only to the folder you choose."));
    if (!password) {
        return;
    }
    const SecureArchiveContents contents = manager_.listContents(archive, *password);
    const auto selection = windows_.chooseItems(contents.entries, lastComponent(archive));
    const auto folder = selection ? chooseRestoreDestination(archive, access) : std::nullopt;
    if (!folder) {
        return;
    }
    const auto policy = restoreWouldOverwrite(services_.files, contents.entries, *selection, *folder)
                            ? dialogs_.chooseRestoreConflictPolicy()
                            : SecureArchiveConflictPolicy::fail;
    if (!policy) {
        return;
    }
    const auto performSafeExtract = [=, this](const ProgressCallback& progress, const CancellationCheck&) {
        manager_.extractArchive(archive, *folder, *password, selection, *policy, progress);
        return std::vector{*folder};
    };
    runner_.runArchiveOperation(localizedString("Decrypting Safe"), access, performSafeExtract);
}

void SecureArchiveFinderCoordinator::openEncryptedDiskImage(const Path& image, const Access& access) {
    const auto password = dialogs_.promptForPasswordConfirmation(
        localizedString("Open Encrypted Disk Image"),
        localizedString("Enter the password to open this encrypted disk image."));
    if (!password) {
        return;
    }
    const auto performDiskImageOpen = [=, this](const ProgressCallback&, const CancellationCheck& isCancelled) {
        return std::vector{
            compatibleArchiveTool(isCancelled).diskImages().attachDiskImageForBrowsing(image, *password)};
    };
    runner_.runMountOperation(access, performDiskImageOpen);
}

void SecureArchiveFinderCoordinator::decryptCompatibleArchive(const Path& archive, const Access& access) {
    std::optional<std::string> password;
    if (finder::CompatibleArchiveEncryption::isEncrypted(services_.files, archive).value_or(true)) {
        password = dialogs_.promptForPasswordConfirmation(
            localizedString("Decrypt"),
            localizedString(
                "Enter the password for this encrypted file. Items are extracted only to the folder you choose."));
        if (!password) {
            return;
        }
    }
    const auto entries = compatibleArchiveTool().sevenZip().listSevenZipArchive(archive, password);
    const auto selection = windows_.chooseItems(entries, lastComponent(archive));
    const auto folder = selection ? chooseRestoreDestination(archive, access) : std::nullopt;
    if (!folder) {
        return;
    }
    const auto performCompatibleExtract = [=, this](const ProgressCallback& progress,
                                                    const CancellationCheck& isCancelled) {
        compatibleArchiveTool(isCancelled)
            .sevenZip()
            .extractSevenZipArchive(archive, *folder, password, *selection, progress);
        return std::vector{*folder};
    };
    runner_.runArchiveOperation(localizedString("Decrypting…"), access, performCompatibleExtract);
}

std::optional<Path> SecureArchiveFinderCoordinator::chooseRestoreDestination(const Path& archive,
                                                                             const Access& access) {
    const auto chosen = dialogs_.chooseRestoreDestination(archive);
    return chosen ? std::optional(access->startAccessing(*chosen)) : std::nullopt;
}

void SecureArchiveFinderCoordinator::performCreate(const SafeWindows::Operation& operation,
                                                   std::span<const Path> sources, const Path& destination,
                                                   const ProgressCallback& progress,
                                                   const CancellationCheck& isCancelled) const {
    if (operation.choice.format == Format::safe) {
        manager_.createArchive(sources, destination, operation.password.value(), progress);
    } else {
        compatibleArchiveTool(isCancelled)
            .createCompatibleArchive(operation.choice.format, sources, destination, operation.password, progress);
    }
}

void SecureArchiveFinderCoordinator::performAdd(Format format, std::span<const Path> sources, const Path& archive,
                                                const std::string& password, const ProgressCallback& progress,
                                                const CancellationCheck& isCancelled) const {
    if (format == Format::safe) {
        manager_.addItems(archive, sources, password, progress);
    } else {
        compatibleArchiveTool(isCancelled).addToCompatibleArchive(format, sources, archive, password, progress);
    }
}

CompatibleEncryptedArchiveTool
SecureArchiveFinderCoordinator::compatibleArchiveTool(const CancellationCheck& isCancelled) const {
    return {services_.files, services_.processes, services_.bundle, services_.folders, isCancelled};
}

} // namespace parvex::safes
