#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace parvex {

/// Only for its text: the disk is reached through `FileSystem`, never through `std::filesystem`'s operations.
using Path = std::filesystem::path;

/// Without ".", "..", doubled and trailing separators. Purely lexical: links are not resolved.
[[nodiscard]] Path standardized(const Path& path);
/// Whether the path is its own standardized form, as most are: found without taking it apart.
[[nodiscard]] bool isStandardized(std::string_view path);

/// The last component, ignoring a trailing separator; "/" for the root.
[[nodiscard]] std::string lastComponent(const Path& path);
/// The folder that holds the item, ignoring a trailing separator; the root is its own parent.
[[nodiscard]] Path parentFolder(const Path& path);

/// What follows the last "." of the name, without it. A leading or trailing "." starts no extension.
[[nodiscard]] std::string pathExtension(const Path& path);
/// The last component without its extension.
[[nodiscard]] std::string baseName(const Path& path);

/// Whether `path` lies strictly below `folder`, by the components of their standardized forms.
[[nodiscard]] bool isInside(const Path& path, const Path& folder);

/// Whether the text can name one item of a folder: not blank, "." or "..", within the limit, and free of
/// "/", "\", ":" and ASCII control characters.
[[nodiscard]] bool isPlainFileName(std::string_view name, std::size_t maximumBytes = 255);

/// "base 2.extension": the name of the numbered copy. The extension may be empty.
[[nodiscard]] std::string numberedName(std::string_view base, std::uint64_t number, std::string_view extension);

} // namespace parvex
