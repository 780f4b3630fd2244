#pragma once

#include "libs/foundation/Bytes.h"

/// What is checked before libplist sees any data. By itself it recurses without bound, builds a shared object once
/// for every reference to it, and reads a number that is none as 0. Both functions throw `CodingError`.
namespace parvex::plist::detail {

void screenBinary(ByteView data);
void screenXml(std::string_view xml);

} // namespace parvex::plist::detail
