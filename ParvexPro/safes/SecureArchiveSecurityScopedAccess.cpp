#include "ParvexPro/safes/SecureArchiveSecurityScopedAccess.h"

namespace parvex::safes {

Path SecureArchiveSecurityScopedAccess::startAccessing(const Path& item) {
    Path plain = standardized(item);
    if (isStopped_) {
        return plain;
    }
    if (scopes_.startAccessing(item)) {
        return scopedURLs_.emplace_back(item);
    }
    if (plain != item && scopes_.startAccessing(plain)) {
        scopedURLs_.push_back(plain);
    }
    return plain;
}

Path SecureArchiveSecurityScopedAccess::startAccessing(const Path& item, ByteView bookmark) {
    const Path plain = standardized(item);
    const auto resolved = scopes_.resolveBookmark(bookmark);
    return resolved && standardized(*resolved) == plain ? startAccessing(*resolved) : plain;
}

void SecureArchiveSecurityScopedAccess::stopAccessing() {
    isStopped_ = true;
    for (const Path& item : std::exchange(scopedURLs_, {})) {
        scopes_.stopAccessing(item);
    }
}

} // namespace parvex::safes
