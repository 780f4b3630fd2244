#include "ParvexPro/safes/CompatibleEncryptedArchiveError.h"

#include "ParvexPro/safes/ErrorMessages.h"

namespace parvex::safes {

CompatibleEncryptedArchiveError::CompatibleEncryptedArchiveError(Case kind, Path path, std::string details)
    : Error(compatibleArchiveErrorMessage(kind, path, details)),
      kind(kind),
      path(std::move(path)),
      details(std::move(details)) {}

} // namespace parvex::safes
