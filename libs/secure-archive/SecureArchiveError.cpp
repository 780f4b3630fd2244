#include "libs/secure-archive/SecureArchiveError.h"

namespace parvex::safes {

SecureArchiveError::SecureArchiveError(Case kind, std::string_view path, std::uint8_t version)
    : Error(genericErrorDescription("SecureArchiveError", rawValue(kind))), kind(kind), path(path), version(version) {}

SecureArchiveError SecureArchiveError::linkInPath(std::string_view link) {
    SecureArchiveError error(Case::conflict, link);
    error.isSymbolicLink = true;
    return error;
}

bool SecureArchiveError::operator==(const SecureArchiveError& other) const {
    return kind == other.kind && path == other.path && version == other.version;
}

} // namespace parvex::safes
