#pragma once

#include "libs/foundation/Value.h"

/// XML and binary property lists. Everything here throws `CodingError`.
namespace parvex::plist {

enum class Format { xml, binary };

/// The format that the data claims by its first bytes.
[[nodiscard]] Format formatOf(ByteView data);

/// Safe on hostile input: cycles, deep nesting and references that expand out of proportion are refused before
/// anything is built.
[[nodiscard]] Value parse(ByteView data);

/// Keys are written sorted. Null and a text that holds NUL cannot be written. XML keeps whole seconds of a date.
[[nodiscard]] Bytes write(const Value& value, Format format);

} // namespace parvex::plist
