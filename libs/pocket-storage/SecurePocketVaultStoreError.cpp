#include "libs/pocket-storage/SecurePocketVaultStoreError.h"

namespace parvex::pocket {

SecurePocketVaultStoreError::SecurePocketVaultStoreError(Case kind, std::int64_t byteCount, std::int64_t limit)
    : Error(genericErrorDescription("SecurePocketVaultStoreError", rawValue(kind))),
      kind(kind),
      byteCount(byteCount),
      limit(limit) {}

SecurePocketVaultStoreError SecurePocketVaultStoreError::missingItem(const Uuid& id) {
    SecurePocketVaultStoreError error(Case::missingItem);
    error.id = id;
    return error;
}

SecurePocketVaultStoreError SecurePocketVaultStoreError::vaultMetadataTooLarge(std::string name, std::int64_t byteCount,
                                                                               std::int64_t limit) {
    SecurePocketVaultStoreError error(Case::vaultMetadataTooLarge, byteCount, limit);
    error.name = std::move(name);
    return error;
}

} // namespace parvex::pocket
