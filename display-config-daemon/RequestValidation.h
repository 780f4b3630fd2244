#pragma once

#include "libs/foundation/Path.h"
#include "libs/foundation/Value.h"

/// The daemon trusts nothing that it is sent, and has its own copy of every rule that the application follows.
/// Refusals are thrown as `DisplayConfigHelperError`.
namespace parvex::display_config {

struct DisplayOverrideTarget {
    Path url; ///< standardized
    std::uint32_t vendorID = 0;
    std::uint32_t productID = 0;
};

[[nodiscard]] DisplayOverrideTarget validatedDisplayOverrideTarget(std::string_view path);
/// The root dictionary. Bytes that are no property list throw `CodingError`.
[[nodiscard]] Value validatedDisplayOverridePropertyList(ByteView data);
/// An empty override passes whatever identity it claims.
void validateOverrideIdentity(const Value& dictionary, const DisplayOverrideTarget& target);
/// It has no resolutions, and no key that someone else may have put there.
[[nodiscard]] bool isEmptyDisplayOverride(const Value& dictionary);

} // namespace parvex::display_config
