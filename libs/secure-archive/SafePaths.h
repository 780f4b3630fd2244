#pragma once

#include "libs/foundation/Path.h"
#include "libs/foundation/TextHash.h"
#include "libs/secure-archive/SecureArchiveTypes.h"

#include <span>

namespace parvex::safes {

/// The rules for paths inside an archive, which keep a restore below the folder that the user chose.
struct SecureArchivePathValidator {
    [[nodiscard]] static bool isValidRelativePath(std::string_view path);
    /// Throws `pathTraversal`.
    static void validateRelativePath(std::string_view path);
    /// Also throws `invalidArchive` for too many paths, and for two that name the same item.
    static void validateRelativePaths(std::span<const std::string> paths);
    /// Also throws `emptySelection`. The paths come back sorted.
    static std::vector<std::string> validateSelectionPaths(const PathSelection& paths);
};

/// In bytes. A longer name could be stored in a Safe, but never restored from it.
inline constexpr std::size_t longestFileName = 255;

using FoldedKeys = TextSet;

/// Two paths with one key name the same item, whatever the volume thinks.
[[nodiscard]] std::string foldedPathKey(std::string_view path);
/// The keys of the folders above the item, outermost first.
[[nodiscard]] std::vector<std::string> ancestorKeys(std::string_view path);
/// Throws `pathTraversal`.
[[nodiscard]] FoldedKeys selectionFoldedKeys(const PathSelection& selection);
/// Whether the item, or a folder above it, is among the keys.
[[nodiscard]] bool isSelected(std::string_view path, const FoldedKeys& selection);

/// Empty for a top-level item.
[[nodiscard]] std::string_view parentPath(std::string_view path);
/// The folder is empty for the top level.
[[nodiscard]] std::string childPath(std::string_view folder, std::string_view name);
/// Throws `pathTraversal`.
[[nodiscard]] Path resolvedChildURL(const Path& base, std::string_view path);

/// The name under which an item can be stored: its own, a repaired one, or "Archive Item".
[[nodiscard]] std::string validEntryName(std::string_view name);

/// Finder's order, made total by the bytes.
[[nodiscard]] bool isListedBefore(std::string_view left, std::string_view right);
/// The places of the texts in that order, those of equal texts in theirs: for many at once, as each text is then
/// collated once and not at every comparison.
[[nodiscard]] std::vector<std::size_t> listedOrder(std::span<const std::string_view> texts);

/// Whether the file is one of the sources or lies inside one.
[[nodiscard]] bool isAmongSources(const Path& file, std::span<const Path> sources);
/// Throws `archiveContainsItself`.
void checkArchiveNotInsideSources(const Path& archive, std::span<const Path> sources);

/// The names or paths given out so far, by folded key. Numbering resumes where it stopped, so that thousands of
/// equal names cost no more than different ones.
class UsedNames {
public:
    /// What becomes of the extension in a numbered name: "a 2.txt", or "a 2".
    enum class Extension { kept, dropped };
    using Test = std::function<bool(const std::string& path)>;

    /// False when it was used already.
    bool insert(std::string_view path);
    /// Takes the name itself when it is free, else the first free numbered one.
    [[nodiscard]] std::string uniqueEntryName(const std::string& name, Extension extension = Extension::kept);
    /// Takes the first numbered form of the path that is free both here and elsewhere. A long name is shortened
    /// to make room for the number.
    [[nodiscard]] std::string numbered(std::string_view path, Extension extension, const Test& isTakenElsewhere = {});

private:
    FoldedKeys keys_;
    TextMap<std::uint64_t> nextNumbers_;
};

} // namespace parvex::safes
