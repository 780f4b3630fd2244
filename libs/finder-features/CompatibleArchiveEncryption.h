#pragma once

#include "libs/foundation/FileSystem.h"

namespace parvex::finder {

/// Tells from its directory structures alone whether a 7z or ZIP archive needs a password.
struct CompatibleArchiveEncryption {
    /// Nothing when it cannot tell: another extension, a link on the path, damage, ZIP64 or several disks.
    [[nodiscard]] static std::optional<bool> isEncrypted(const FileSystem& files, const Path& archive);
};

} // namespace parvex::finder
