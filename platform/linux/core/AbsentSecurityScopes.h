#pragma once

#include "platform/api/SecurityScopes.h"

namespace parvex::platform {

/// The programs are not confined here, so there is nothing to grant.
class AbsentSecurityScopes final : public SecurityScopes {
public:
    [[nodiscard]] std::optional<Path> resolveBookmark(ByteView /*bookmark*/) override { return std::nullopt; }
    [[nodiscard]] bool startAccessing(const Path& /*item*/) override { return false; }
    void stopAccessing(const Path& /*item*/) override {}
};

} // namespace parvex::platform
