#pragma once

#include "libs/foundation/Error.h"
#include "libs/foundation/Path.h"

namespace parvex::safes {

/// What can go wrong with a disk image, a 7z or a ZIP file. `what()` is the text for the user.
class CompatibleEncryptedArchiveError : public Error {
public:
    enum class Case {
        processFailed,     ///< `path` is the tool, with its `details`
        unsafeArchive,     ///< `path` is a link on the way to the archive
        unsafeDestination, ///< `path` is a link on the way to the destination, or the unusable destination itself
        sevenZipToolMissing,
        unsupportedArchiveFile,
        destinationInsideSelection,
        unsupportedExistingDMG,
    };

    explicit CompatibleEncryptedArchiveError(Case kind, Path path = {}, std::string details = {});

    Case kind;
    Path path;
    std::string details;
};

} // namespace parvex::safes
