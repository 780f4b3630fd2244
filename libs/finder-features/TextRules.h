#pragma once

#include "libs/finder-features/SupportedFinderApp.h"

/// The cleaning of names, identifiers and commands that come from the user or from a stored file.
namespace parvex::finder {

inline constexpr std::size_t maximumTextBytes = 4096;
inline constexpr std::size_t maximumDisplayNameBytes = 256;

/// Trimmed; nothing when it is then empty, longer than `maximumTextBytes` or holds a control or format character.
[[nodiscard]] std::optional<std::string> cleanText(std::string_view text);

/// Trimmed, with one space for each run of control and format characters, and cut to the limit; nothing when empty.
[[nodiscard]] std::optional<std::string> normalizedDisplayName(std::string_view name, std::size_t maximumUTF8Length);
/// The same, with "Custom App" for a name of which nothing is left.
[[nodiscard]] std::string customAppName(std::string_view name);

[[nodiscard]] bool containsNonBundleIdentifierCharacter(std::string_view text);
[[nodiscard]] std::optional<std::string> normalizedBundleIdentifier(const std::optional<std::string>& identifier);
/// The standardized form of an absolute path that ends in ".app".
[[nodiscard]] std::optional<std::string> normalizedApplicationPath(const std::optional<std::string>& path);
/// A strategy that cannot work, or none, becomes the best that can.
[[nodiscard]] AppOpenStrategy normalizedOpenStrategy(const std::optional<AppOpenStrategy>& requested,
                                                     const std::optional<std::string>& bundleIdentifier);

/// The 32-bit FNV-1a hash, in lower case and without leading zeros. It is part of stored names.
[[nodiscard]] std::string stableHashHex(std::string_view text);

} // namespace parvex::finder
