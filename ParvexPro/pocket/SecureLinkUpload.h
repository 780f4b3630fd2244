#pragma once

#include "libs/pocket-core/SecurePocketShareLink.h"
#include "libs/pocket-storage/SecurePocketVaultStore.h"

namespace parvex::pocket {

class TreskSecurePocketClient;

/// Seals the files under a fresh key and shares the ciphertext for a week and one download. The key leaves only in
/// the link's fragment, and nothing is added to the vault. A selection that could never be received is refused before
/// anything is sent. Blocks; throws the errors of the store and the client.
[[nodiscard]] SecurePocketShareLink uploadSecureLink(const SecurePocketVaultStore& vaultStore,
                                                     std::span<const Path> fileURLs,
                                                     const TreskSecurePocketClient& client,
                                                     const platform::Clock& clock);

} // namespace parvex::pocket
