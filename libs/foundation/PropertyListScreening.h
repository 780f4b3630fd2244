#pragma once

#include "libs/foundation/Bytes.h"

/// What is checked before libplist sees any data. By itself it recurses without bound, builds a shared object once
/// for every reference to it, reads a number that is none as 0, and spends time on a large dictionary that grows
/// with the square of its keys when they are chosen to collide. Both functions throw `CodingError`.
namespace parvex::plist::detail {

/// The binary form's kinds of object, also for its writer: the upper half of an object's first byte. The lower half is
/// its count, or `longCount` when an integer with the count follows.
namespace binary {
enum Kind : std::uint8_t {
    integer = 0x1,
    real = 0x2,
    date = 0x3,
    data = 0x4,
    ascii = 0x5,
    utf16 = 0x6,
    array = 0xA,
    set = 0xC,
    dictionary = 0xD,
};
inline constexpr std::uint8_t longCount = 0xF;
} // namespace binary

void screenBinary(ByteView data);
void screenXml(std::string_view xml);

} // namespace parvex::plist::detail
