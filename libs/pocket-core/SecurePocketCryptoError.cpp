#include "libs/pocket-core/SecurePocketCryptoError.h"

namespace parvex::pocket {

SecurePocketCryptoError::SecurePocketCryptoError(Case kind, std::string path)
    : Error(genericErrorDescription("SecurePocketCryptoError", rawValue(kind))), kind(kind), path(std::move(path)) {}

SecurePocketCryptoError SecurePocketCryptoError::payloadTooLarge(std::string path, std::int64_t byteCount,
                                                                 std::int64_t limit) {
    SecurePocketCryptoError error(Case::payloadTooLarge, std::move(path));
    error.byteCount = byteCount;
    error.limit = limit;
    return error;
}

SecurePocketCryptoError SecurePocketCryptoError::tooManyPayloads(std::int64_t count, std::int64_t limit) {
    SecurePocketCryptoError error(Case::tooManyPayloads);
    error.count = count;
    error.limit = limit;
    return error;
}

CipherError::CipherError(Case kind) : Error(genericErrorDescription("CipherError", rawValue(kind))), kind(kind) {}

} // namespace parvex::pocket
