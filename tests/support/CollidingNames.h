#pragma once

#include <string>
#include <vector>

namespace parvex::test {

/// Distinct texts of the prefix and 16 printable bytes that `std::hash` of libstdc++ maps to one value, as a Safe
/// made to slow down whoever opens it would name its entries. No upper-case letter, slash, backslash, colon or tilde:
/// each is a valid name in a Safe, and its own folded key. The prefix's length is a multiple of 8.
[[nodiscard]] std::vector<std::string> collidingNames(std::string_view prefix, std::size_t count);

/// Distinct keys of 22 letters that the unkeyed DJB2 hash of libplist's tables maps to one value: each of the blocks
/// "Az", "BY" and "C8" turns a hash h into 1089 h + 2267.
[[nodiscard]] std::vector<std::string> collidingKeys(std::size_t count);

} // namespace parvex::test
