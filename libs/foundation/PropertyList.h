#pragma once

#include "libs/foundation/Value.h"

/// XML and binary property lists. Everything here throws `CodingError`.
namespace parvex::plist {

enum class Format { xml, binary };

/// Reading XML, libplist compares a new key with each key of its dictionary until that holds about 250, and then looks
/// it up in a table over an unkeyed hash, where keys chosen to share one hash are each compared with all before them.
/// Up to this many keys, any keys cost what ordinary ones do, however many dictionaries hold them; no XML file of ours
/// comes near. Its binary reader only lists the keys, so the binary form, in which settings are kept, has no such
/// bound.
inline constexpr std::size_t maximumKeys = 256;

/// The format that the data claims by its first bytes.
[[nodiscard]] Format formatOf(ByteView data);

/// Safe on hostile input: cycles, deep nesting, references that expand out of proportion and, in XML, a dictionary of
/// more than `maximumKeys` keys are refused before anything is built.
[[nodiscard]] Value parse(ByteView data);

/// Keys are written sorted. Null and a text that holds NUL cannot be written, nor in XML a dictionary of more than
/// `maximumKeys` keys. XML keeps whole seconds of a date.
[[nodiscard]] Bytes write(const Value& value, Format format);

} // namespace parvex::plist
