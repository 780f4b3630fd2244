#include "libs/finder-features/CompatibleArchiveEncryption.h"

#include "libs/finder-features/ArchiveProbes.h"
#include "libs/foundation/Text.h"

namespace parvex::finder {

std::optional<bool> CompatibleArchiveEncryption::isEncrypted(const FileSystem& files, const Path& archive) {
    const std::string extension = text::lowercased(pathExtension(archive));
    if (extension != "7z" && extension != "zip") {
        return std::nullopt;
    }
    try {
        File file = files.openForReading(standardized(archive));
        return extension == "7z" ? isSevenZipEncrypted(file) : isZipEncrypted(file);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

} // namespace parvex::finder
