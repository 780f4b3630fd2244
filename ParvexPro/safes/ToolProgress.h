#pragma once

#include "libs/foundation/Path.h"
#include "libs/secure-archive/SecureArchiveTypes.h"
#include "libs/shared-core/Localization.h"

// An outside tool tells nothing of its progress, so its work counts as a single unit.

namespace parvex::safes {

inline void reportToolStart(const ProgressCallback& progress) {
    if (progress) {
        progress({0, 1, localizedString("Preparing…")});
    }
}

inline void reportToolEnd(const ProgressCallback& progress, const Path& result) {
    if (progress) {
        progress({1, 1, lastComponent(result)});
    }
}

} // namespace parvex::safes
