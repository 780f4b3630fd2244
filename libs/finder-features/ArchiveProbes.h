#pragma once

#include "libs/foundation/File.h"

/// The two formats behind `CompatibleArchiveEncryption`. Both throw `FileError`.
namespace parvex::finder {

[[nodiscard]] std::optional<bool> isSevenZipEncrypted(File& archive);
[[nodiscard]] std::optional<bool> isZipEncrypted(File& archive);

} // namespace parvex::finder
