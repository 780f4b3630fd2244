#pragma once

#include "libs/foundation/Bytes.h"

/// What is checked before libplist sees any data. By itself it recurses without bound, builds a shared object once
/// for every reference to it, reads a number that is none as 0, and spends time on a large dictionary that grows
/// with the square of its keys when they are chosen to collide. Both functions throw `CodingError`.
namespace parvex::plist::detail {

void screenBinary(ByteView data);
void screenXml(std::string_view xml);

} // namespace parvex::plist::detail
