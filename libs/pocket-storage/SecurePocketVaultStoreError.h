#pragma once

#include "libs/foundation/Enum.h"
#include "libs/foundation/Error.h"
#include "libs/foundation/Uuid.h"

namespace parvex::pocket {

/// It has no words of its own: callers choose them.
class SecurePocketVaultStoreError : public Error {
public:
    enum class Case {
        missingItem,           ///< `id`
        vaultMetadataTooLarge, ///< `name`, `byteCount`, `limit`
        packageTooLarge,       ///< `byteCount`, `limit`
        emptySelection,
        packageCannotBeOpened,
    };

    friend constexpr auto rawValues(Case) {
        return std::to_array<RawValue<Case>>({
            {Case::missingItem, "missingItem"},
            {Case::vaultMetadataTooLarge, "vaultMetadataTooLarge"},
            {Case::packageTooLarge, "packageTooLarge"},
            {Case::emptySelection, "emptySelection"},
            {Case::packageCannotBeOpened, "packageCannotBeOpened"},
        });
    }

    explicit SecurePocketVaultStoreError(Case kind, std::int64_t byteCount = 0, std::int64_t limit = 0);

    [[nodiscard]] static SecurePocketVaultStoreError missingItem(const Uuid& id);
    [[nodiscard]] static SecurePocketVaultStoreError vaultMetadataTooLarge(std::string name, std::int64_t byteCount,
                                                                           std::int64_t limit);

    Case kind;
    Uuid id;
    std::string name;
    std::int64_t byteCount;
    std::int64_t limit;
};

} // namespace parvex::pocket
