#pragma once

#include <array>
#include <string>

namespace parvex::safes {

enum class SecureArchiveFileFormat { safe, sevenZip, dmg, zip };

/// In the order of every list in the dialogs.
inline constexpr std::array allFileFormats{SecureArchiveFileFormat::safe, SecureArchiveFileFormat::sevenZip,
                                           SecureArchiveFileFormat::dmg, SecureArchiveFileFormat::zip};

[[nodiscard]] std::string fileExtension(SecureArchiveFileFormat format);
// These are localized.
[[nodiscard]] std::string title(SecureArchiveFileFormat format);
[[nodiscard]] std::string detailText(SecureArchiveFileFormat format);
/// What a sentence calls a file of that format.
[[nodiscard]] std::string fileKind(SecureArchiveFileFormat format);

enum class ArchiveCreateOperation { encrypt, compress };

struct ArchiveOperationChoice {
    SecureArchiveFileFormat format = SecureArchiveFileFormat::safe;
    ArchiveCreateOperation operation = ArchiveCreateOperation::encrypt;

    bool operator==(const ArchiveOperationChoice&) const = default;
};

} // namespace parvex::safes
