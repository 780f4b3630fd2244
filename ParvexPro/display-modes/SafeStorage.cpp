#include "ParvexPro/display-modes/SafeStorage.h"

#include "ParvexPro/display-modes/ParvexProHiDPIPresetInstallerError.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"

namespace parvex::displays {

namespace {

[[noreturn]] void refuse(std::string_view key) {
    throw InstallerError(localizedString(key));
}

} // namespace

void SafeStorage::ensureStorageDirectory(const Path& folder) const {
    refuseLinks(folder, rules_.linkInFolderPath, rules_.folderIsLink);
    if (const auto type = files_.typeOf(folder); !type) {
        try {
            // Through the walk that refuses links, for one slipped in after the check.
            files_.createFolders(folder, 0777, Links::refuse);
        } catch (const FileError& error) {
            if (error.kind == FileError::Case::symbolicLink) {
                throw InstallerError(localizedFormat(rules_.linkInFolderPath, error.path.native()));
            }
            throw;
        }
    } else if (type != FileStatus::Type::folder) {
        refuse(rules_.folderIsNoFolder);
    }
}

void SafeStorage::validateDestination(const Path& file) const {
    refuseLinks(file, rules_.linkInFilePath, rules_.fileIsLink);
    const auto status = files_.status(file);
    if (!status) {
        return;
    }
    if (status->type != FileStatus::Type::regular) {
        refuse(status->type == FileStatus::Type::folder ? rules_.fileIsFolder : rules_.fileIsNotRegular);
    }
    if (status->size > rules_.maximumBytes) {
        refuse(rules_.tooLarge);
    }
    try {
        // A rename would replace even a file that we may not write.
        files_.openForWriting(file).close();
    } catch (const FileError& error) {
        throwWriteFailure(error);
    }
}

void SafeStorage::write(const Path& file, ByteView bytes) const {
    if (bytes.size() > rules_.maximumBytes) {
        refuse(rules_.tooLarge);
    }
    ensureStorageDirectory(parentFolder(file));
    validateDestination(file);
    writeRegularFileNoFollow(file, bytes);
}

void SafeStorage::writeRegularFileNoFollow(const Path& file, ByteView bytes) const {
    try {
        const auto former = files_.status(file);
        files_.writeAtomically(file, [&](File& temporary) {
            temporary.write(bytes);
            if (former) {
                files_.setPermissions(temporary.path(), former->permissions);
            }
        });
    } catch (const FileError& error) {
        throwWriteFailure(error);
    }
}

void SafeStorage::refuseLinks(const Path& item, std::string_view linkInPath, std::string_view isLink) const {
    if (const auto link = files_.firstSymbolicLinkInPath(item)) {
        throw InstallerError(localizedFormat(linkInPath, link->native()));
    }
    // The system's own three links may lie on the way, but may not be the item.
    if (files_.isSymbolicLink(item)) {
        refuse(isLink);
    }
}

void SafeStorage::throwWriteFailure(const FileError& error) const {
    const std::string label = localizedString(rules_.writeFailureLabel);
    switch (error.kind) {
    case FileError::Case::write: throw InstallerError(localizedFormat("%@: not all data could be written.", label));
    case FileError::Case::notRegularFile: throw InstallerError(label + ": destination is not a regular file.");
    default: throw InstallerError(label + ": " + error.reason() + ".");
    }
}

std::string fileSafeName(std::string_view name) {
    std::u32string kept;
    for (const char32_t scalar : text::scalars(name)) {
        if (text::isAlphanumeric(scalar) || scalar == U'_') {
            kept += scalar;
        } else if (!kept.empty() && kept.back() != U'-') {
            kept += U'-';
        }
    }
    if (kept.ends_with(U'-')) {
        kept.pop_back();
    }
    return kept.empty() ? "display" : text::fromScalars(kept);
}

std::string backupTimeStamp(Date date) {
    return formatDate(date, "yyyy-MM-dd'T'HH-mm-ss.SSS'Z'", TimeZone::utc);
}

} // namespace parvex::displays
