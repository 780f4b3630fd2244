#pragma once

#include "libs/foundation/Path.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parvex {

struct QueryItem {
    std::string name;
    std::optional<std::string> value; ///< absent when the item has no "="

    bool operator==(const QueryItem&) const = default;
};

/// A URL split by RFC 3986 and otherwise untouched: the parts are the raw, still escaped text, and no case, dot
/// segment or escape is normalized. An empty "?" is a query, an empty "#" a fragment.
struct Url {
    enum class Kind { file, folder };

    std::string scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> host; ///< present, perhaps empty, exactly when the URL has "//"
    std::optional<std::uint16_t> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    /// Nothing for an empty text, a broken escape or port, or a character that no URL may hold.
    [[nodiscard]] static std::optional<Url> parse(std::string_view text);
    /// A folder's URL ends in "/".
    [[nodiscard]] static Url fromPath(const Path& path, Kind kind = Kind::file);

    [[nodiscard]] std::string text() const;
    /// Compares without regard to case; `name` is lower case.
    [[nodiscard]] bool hasScheme(std::string_view name) const;
    [[nodiscard]] bool isFile() const { return hasScheme("file"); }
    /// The decoded path of a local file URL, without a trailing "/"; nothing when it would hold NUL.
    [[nodiscard]] std::optional<Path> filePath() const;
    /// The decoded components of the path, split before decoding, without empty ones.
    [[nodiscard]] std::vector<std::string> pathComponents() const;

    bool operator==(const Url&) const = default;
};

/// Escapes all but ASCII letters, digits, "-._~" and the characters of `alsoAllowed`, in upper-case digits.
[[nodiscard]] std::string percentEncoded(std::string_view text, std::string_view alsoAllowed = {});
/// Nothing for a broken escape or a result that is not UTF-8. "+" is not a space.
[[nodiscard]] std::optional<std::string> percentDecoded(std::string_view text);

/// Splits a raw query or fragment at "&" and "=", then decodes. Items that do not decode are left out.
[[nodiscard]] std::vector<QueryItem> parseQuery(std::string_view query);
/// Escapes what a query may not hold, and "&", "=" and "+".
[[nodiscard]] std::string makeQuery(std::span<const QueryItem> items);
/// The value of the first item of that name.
[[nodiscard]] std::optional<std::string> queryValue(std::span<const QueryItem> items, std::string_view name);

} // namespace parvex
