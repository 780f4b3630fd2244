#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace parvex {

/// SipHash-2-4 of the text under a 128-bit key: a keyed hash whose values nobody can predict without the key.
[[nodiscard]] std::uint64_t sipHash(const std::array<std::uint64_t, 2>& key, std::string_view text) noexcept;

/// The hash of every table keyed by text that comes from outside: names in a Safe or a vault, paths of a selection.
/// The key is drawn once a process, so whoever picks the texts cannot make them share a bucket, as they can under
/// `std::hash`, which is unkeyed and whose equal values stay equal under any later mixing. Any thread.
struct TextHash {
    using is_transparent = void;

    /// The first of the process draws the key, before any table can hold a text. Throws `std::system_error` when the
    /// system has no randomness to give.
    TextHash();

    /// Never throws, so a table is never left halfway by its hash, whatever the library does with it. It is not
    /// declared `noexcept` all the same: libstdc++ keeps each text's hash beside it only for a hash that may throw,
    /// and then computes no SipHash again to rehash or to walk a bucket. The tables need no such thing to be right; a
    /// library that does not keep the hashes only makes them slower.
    [[nodiscard]] std::size_t operator()(std::string_view text) const;
};

using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;
/// Of texts that outlive it.
using TextViewSet = std::unordered_set<std::string_view, TextHash>;
template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;
template <class Value>
using TextViewMap = std::unordered_map<std::string_view, Value, TextHash>;

} // namespace parvex
