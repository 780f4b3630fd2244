#pragma once

#include "platform/api/SecurityScopes.h"

namespace parvex::safes {

/// The grants that one flow holds, from its first dialog to the end of its operation. Main thread only.
class SecureArchiveSecurityScopedAccess {
public:
    explicit SecureArchiveSecurityScopedAccess(platform::SecurityScopes& scopes) : scopes_(scopes) {}
    SecureArchiveSecurityScopedAccess(const SecureArchiveSecurityScopedAccess&) = delete;
    SecureArchiveSecurityScopedAccess& operator=(const SecureArchiveSecurityScopedAccess&) = delete;
    ~SecureArchiveSecurityScopedAccess() { stopAccessing(); }

    /// Returns the path to use from now on. An item without a grant is no error.
    [[nodiscard]] Path startAccessing(const Path& item);
    /// The same through the bookmark that came with the item, unless that stands for something else.
    [[nodiscard]] Path startAccessing(const Path& item, ByteView bookmark);
    /// Afterwards nothing more is started.
    void stopAccessing();

private:
    platform::SecurityScopes& scopes_;
    std::vector<Path> scopedURLs_;
    bool isStopped_ = false;
};

} // namespace parvex::safes
