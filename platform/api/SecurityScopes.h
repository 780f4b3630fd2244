#pragma once

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Path.h"

namespace parvex::platform {

/// The grants through which a confined program reaches the items that the user chose. Where programs are not
/// confined there are none, and a plain path is all that is needed. Any thread.
class SecurityScopes : public Interface {
public:
    /// The item that another program's bookmark stands for; nothing when it cannot be resolved.
    [[nodiscard]] virtual std::optional<Path> resolveBookmark(ByteView bookmark) = 0;
    /// False when the item has no grant. Each true is balanced by one `stopAccessing`.
    [[nodiscard]] virtual bool startAccessing(const Path& item) = 0;
    virtual void stopAccessing(const Path& item) = 0;
};

} // namespace parvex::platform
