#include "ParvexPro/display-modes/ParvexProDisplayOverrideStore.h"

#include "ParvexPro/display-modes/ParvexProHiDPIPresetInstallerError.h"
#include "ParvexPro/display-modes/SafeStorage.h"
#include "libs/display-features/DisplayOverrideStore.h"
#include "libs/shared-core/Localization.h"

namespace parvex::displays {

namespace {

using namespace DisplayOverrideStore;

constexpr std::uint64_t maximumOverrideBytes = 8 * 1024 * 1024;

constexpr SafeStorage::Rules backupRules{
    .maximumBytes = maximumOverrideBytes,
    .tooLarge = "Display override backup is too large to store safely.",
    .linkInFolderPath = "Display override backup directory path contains a symbolic link at %@. Refusing to use it.",
    .folderIsLink = "Display override backup directory is a symbolic link. Refusing to use it.",
    .folderIsNoFolder = "Display override backup path is not a directory. Refusing to use it.",
    .linkInFilePath = "Display override backup path contains a symbolic link at %@. Refusing to write it.",
    .fileIsLink = "Display override backup path is a symbolic link. Refusing to write it.",
    .fileIsFolder = "Display override backup path is a directory. Refusing to write it.",
    .fileIsNotRegular = "Display override backup path is not a regular file. Refusing to write it.",
    .writeFailureLabel = "Display override backup could not be written safely",
};

Path overrideFile(const Path& root, const ParvexProDisplayResolutionDisplay& display) {
    return root / vendorDirectoryName(display.vendorID) / productFileName(display.productID);
}

/// Nothing for a failure that speaks for itself.
std::optional<std::string_view> readRefusal(FileError::Case kind) {
    using enum FileError::Case;
    switch (kind) {
    case symbolicLink: return "Existing display override is a symbolic link. Refusing to modify it.";
    case isFolder:
    case notRegularFile: return "Existing display override is not a regular file. Refusing to modify it.";
    case tooLarge: return "Existing display override is too large to process safely.";
    case open: return "Existing display override could not be opened safely. Refusing to modify it.";
    case other: return "Existing display override could not be inspected safely. Refusing to modify it.";
    default: return std::nullopt;
    }
}

} // namespace

ParvexProDisplayOverrideStore::ParvexProDisplayOverrideStore(const FileSystem& files, const platform::Clock& clock,
                                                             Path overrideRootURL, Path backupRootURL)
    : files_(files),
      clock_(clock),
      overrideRootURL_(std::move(overrideRootURL)),
      backupRootURL_(std::move(backupRootURL)) {}

ParvexProDisplayOverrideWriteRequest
ParvexProDisplayOverrideStore::prepareWriteRequest(const Display& display,
                                                   const std::vector<DisplayResolutionSize>& sizes) const {
    const Path file = overrideFile(overrideRootURL_, display);
    const auto existing = readExistingOverride(file);
    DisplayOverrideMergeResult merged = mergingScaledResolutions(
        sizes, existing ? ByteView(*existing) : ByteView(), display.vendorID, display.productID, display.displayName);
    return {
        .display = display,
        .targetDirectoryURL = file.parent_path(),
        .targetFileURL = file,
        .backupFileURL =
            existing ? std::optional(backupExistingOverride(*existing, display, beforeInstallLabel)) : std::nullopt,
        .mergedPropertyListData = std::move(merged.propertyListData),
        .addedScaledResolutions = std::move(merged.addedScaledResolutions),
        .alreadyPresentScaledResolutions = std::move(merged.alreadyPresentScaledResolutions),
    };
}

std::optional<ParvexProDisplayOverrideRemovalRequest>
ParvexProDisplayOverrideStore::prepareRemovalRequest(const Display& display,
                                                     const std::vector<DisplayResolutionSize>& sizes) const {
    const Path file = overrideFile(overrideRootURL_, display);
    const auto existing = readExistingOverride(file);
    if (!existing) {
        return std::nullopt;
    }
    DisplayOverrideRemovalResult reduced = removingScaledResolutions(sizes, *existing);
    return ParvexProDisplayOverrideRemovalRequest{
        .display = display,
        .targetFileURL = file,
        .backupFileURL = backupExistingOverride(*existing, display, beforeRemoveLabel),
        .mergedPropertyListData = std::move(reduced.propertyListData),
        .removedScaledResolutions = std::move(reduced.removedScaledResolutions),
    };
}

std::optional<Bytes> ParvexProDisplayOverrideStore::readExistingOverride(const Path& file) const {
    if (const auto link = files_.firstSymbolicLinkInPath(file)) {
        throw InstallerError(localizedFormat(
            "Existing display override path contains a symbolic link at %@. Refusing to modify it.", link->native()));
    }
    // A file that cannot be asked about is not taken for absent, or the new one would wipe out what it holds.
    if (!files_.exists(file)) {
        return std::nullopt;
    }
    try {
        return files_.read(file, maximumOverrideBytes);
    } catch (const FileError& error) {
        if (const auto refusal = readRefusal(error.kind)) {
            throw InstallerError(localizedString(*refusal));
        }
        throw;
    }
}

Path ParvexProDisplayOverrideStore::backupExistingOverride(ByteView data, const Display& display,
                                                           std::string_view label) const {
    Path backup = overrideFile(backupRootURL_ / backupTimeStamp(clock_.now()) / label, display);
    SafeStorage(files_, backupRules).write(backup, data);
    return backup;
}

} // namespace parvex::displays
