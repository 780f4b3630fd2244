#include "libs/secure-archive/SecureArchiveError.h"

namespace parvex::safes {

SecureArchiveError::SecureArchiveError(Case kind, std::string_view path, std::uint8_t version)
    : Error(genericErrorDescription("SecureArchiveError", rawValue(kind))), kind(kind), path(path), version(version) {}

bool SecureArchiveError::operator==(const SecureArchiveError& other) const {
    return kind == other.kind && path == other.path && version == other.version;
}

} // namespace parvex::safes
