#pragma once

#include "ParvexPro/safes/CompatibleEncryptedArchiveError.h"

namespace parvex::safes {

/// The text with the product's name replaced by this edition's.
[[nodiscard]] std::string withAppName(std::string_view text, std::string_view appName);

[[nodiscard]] std::string compatibleArchiveErrorMessage(CompatibleEncryptedArchiveError::Case kind, const Path& path,
                                                        std::string_view details);
/// What the failure alert says about any error. Outside text in it is cut to one line.
[[nodiscard]] std::string secureArchiveErrorMessage(const std::exception& error, std::string_view appName);

} // namespace parvex::safes
