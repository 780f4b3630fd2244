#pragma once

#include "libs/foundation/File.h"

namespace parvex::crypto {

/// The SHA-256 of what is left of the file, in 64 lower-case digits. It is read piece by piece.
[[nodiscard]] std::string fileSha256Hex(File file);

} // namespace parvex::crypto
