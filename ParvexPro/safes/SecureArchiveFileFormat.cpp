#include "ParvexPro/safes/SecureArchiveFileFormat.h"

#include "libs/secure-archive/SecureArchiveConstants.h"
#include "libs/shared-core/Localization.h"

namespace parvex::safes {
namespace {

struct FormatTexts {
    std::string_view fileExtension;
    std::string_view title;
    std::string_view fileKind;
    std::string_view detailText;
};

/// In the order of the cases.
constexpr std::array<FormatTexts, allFileFormats.size()> formatTexts{{
    {SecureArchiveConstants::fileExtension, "Safe", "Safe",
     "Best Parvex experience: private manifest, selective restore, staged decrypt."},
    {"7z", "7z", "7z file", "Compatible encrypted 7z archive. Requires a 7-Zip command-line helper."},
    {"dmg", "DMG", "DMG", "macOS encrypted disk image. Opens natively on Mac."},
    {"zip", "ZIP", "ZIP file", "AES-encrypted ZIP for compatible archive apps. Requires a 7-Zip command-line helper."},
}};

const FormatTexts& textsOf(SecureArchiveFileFormat format) {
    return formatTexts.at(static_cast<std::size_t>(format));
}

} // namespace

std::string fileExtension(SecureArchiveFileFormat format) {
    return std::string(textsOf(format).fileExtension);
}

std::string title(SecureArchiveFileFormat format) {
    return localizedString(textsOf(format).title);
}

std::string detailText(SecureArchiveFileFormat format) {
    return localizedString(textsOf(format).detailText);
}

std::string fileKind(SecureArchiveFileFormat format) {
    return localizedString(textsOf(format).fileKind);
}

} // namespace parvex::safes
