#include "libs/secure-archive/SafePaths.h"

#include "libs/foundation/Text.h"
#include "libs/secure-archive/SecureArchiveConstants.h"
#include "libs/secure-archive/SecureArchiveError.h"

#include <algorithm>
#include <numeric>

namespace parvex::safes {
namespace {

using Case = SecureArchiveError::Case;

constexpr std::uint64_t firstCopyNumber = 2;

bool isForbiddenCharacter(char character) {
    return character == '\\' || character == ':' || text::isAsciiControl(static_cast<std::uint8_t>(character));
}

bool isForbiddenComponent(std::string_view component) {
    return component.empty() || component == "." || component == "..";
}

/// Cuts the stem, and the ending too when that alone is most of the name, so that the two fit in a file name.
std::string fittedName(std::string_view stem, std::string_view ending) {
    if (stem.size() + ending.size() > longestFileName) {
        ending = text::prefixBytes(ending, longestFileName / 2);
        stem = text::prefixBytes(stem, longestFileName - ending.size());
    }
    return std::string(stem).append(ending);
}

} // namespace

namespace {

/// Empty components count, as each "/" has one on either side. Every entry of a manifest is checked, so the
/// components are not collected first.
bool hasForbiddenComponent(std::string_view path) {
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (isForbiddenComponent(path.substr(start, end - start))) {
            return true;
        }
        if (end == path.size()) {
            return false;
        }
        start = end + 1;
    }
}

} // namespace

bool SecureArchivePathValidator::isValidRelativePath(std::string_view path) {
    return !path.empty() && path.size() <= SecureArchiveConstants::maximumRelativePathLength &&
           !path.starts_with('~') && std::ranges::none_of(path, isForbiddenCharacter) && text::isValidUtf8(path) &&
           !hasForbiddenComponent(path);
}

void SecureArchivePathValidator::validateRelativePath(std::string_view path) {
    if (!isValidRelativePath(path)) {
        throw SecureArchiveError(Case::pathTraversal, path);
    }
}

void SecureArchivePathValidator::validateRelativePaths(std::span<const std::string> paths) {
    if (paths.size() > SecureArchiveConstants::maximumManifestEntryCount) {
        throw SecureArchiveError(Case::invalidArchive);
    }
    UsedNames seen;
    for (const std::string& path : paths) {
        validateRelativePath(path);
        if (!seen.insert(path)) {
            throw SecureArchiveError(Case::invalidArchive);
        }
    }
}

std::vector<std::string> SecureArchivePathValidator::validateSelectionPaths(const PathSelection& paths) {
    if (paths.empty()) {
        throw SecureArchiveError(Case::emptySelection);
    }
    std::vector<std::string> sorted(paths.begin(), paths.end());
    validateRelativePaths(sorted);
    return sorted;
}

std::string foldedPathKey(std::string_view path) {
    return text::foldedKey(path);
}

std::vector<std::string> ancestorKeys(std::string_view path) {
    const std::string key = foldedPathKey(path);
    std::vector<std::string> keys;
    for (std::size_t end = key.find('/'); end != std::string::npos; end = key.find('/', end + 1)) {
        keys.push_back(key.substr(0, end));
    }
    return keys;
}

FoldedKeys selectionFoldedKeys(const PathSelection& selection) {
    FoldedKeys keys;
    for (const std::string& path : selection) {
        SecureArchivePathValidator::validateRelativePath(path);
        keys.insert(foldedPathKey(path));
    }
    return keys;
}

bool isSelected(std::string_view path, const FoldedKeys& selection) {
    return selection.contains(foldedPathKey(path)) ||
           std::ranges::any_of(ancestorKeys(path), [&](const std::string& key) { return selection.contains(key); });
}

std::string_view parentPath(std::string_view path) {
    const std::size_t separator = path.rfind('/');
    return path.substr(0, separator == std::string_view::npos ? 0 : separator);
}

std::string childPath(std::string_view folder, std::string_view name) {
    return std::string(folder).append(folder.empty() ? "" : "/").append(name);
}

Path resolvedChildURL(const Path& base, std::string_view path) {
    if (base.empty() || !SecureArchivePathValidator::isValidRelativePath(path)) {
        throw SecureArchiveError(Case::pathTraversal, path);
    }
    return base / path;
}

std::string validEntryName(std::string_view name) {
    std::string repaired(name);
    std::ranges::replace_if(
        repaired, [](char character) { return character == '/' || character == '\\' || character == ':'; }, '-');
    std::erase(repaired, '\0');
    if (repaired.starts_with('~')) {
        const std::string stem = baseName(repaired);
        repaired = fittedName('_' + stem, repaired.substr(stem.size()));
    }
    return SecureArchivePathValidator::isValidRelativePath(repaired) ? repaired : "Archive Item";
}

bool isListedBefore(std::string_view left, std::string_view right) {
    const auto order = text::collate(left, right, text::Collation::standard);
    return std::is_eq(order) ? left < right : std::is_lt(order);
}

std::vector<std::size_t> listedOrder(std::span<const std::string_view> texts) {
    const text::CollationKeys keys(texts, text::Collation::standard);
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, [&](std::size_t left, std::size_t right) {
        return std::pair(keys[left], texts[left]) < std::pair(keys[right], texts[right]);
    });
    return order;
}

bool isAmongSources(const Path& file, std::span<const Path> sources) {
    const Path wanted = standardized(file);
    return std::ranges::any_of(
        sources, [&](const Path& source) { return standardized(source) == wanted || isInside(wanted, source); });
}

void checkArchiveNotInsideSources(const Path& archive, std::span<const Path> sources) {
    if (isAmongSources(archive, sources)) {
        throw SecureArchiveError(Case::archiveContainsItself);
    }
}

bool UsedNames::insert(std::string_view path) {
    return keys_.insert(foldedPathKey(path)).second;
}

std::string UsedNames::uniqueEntryName(const std::string& name, Extension extension) {
    return insert(name) ? name : numbered(name, extension);
}

std::string UsedNames::numbered(std::string_view path, Extension extension, const Test& isTakenElsewhere) {
    const std::string_view folder = parentPath(path);
    const std::string base = baseName(path);
    const std::string ending = extension == Extension::kept ? pathExtension(path) : "";
    const std::string series = foldedPathKey(childPath(folder, base) + '/' + ending);
    std::uint64_t& number = nextNumbers_.try_emplace(series, firstCopyNumber).first->second;
    while (true) {
        std::string candidate = childPath(folder, fittedName(base, numberedName("", number++, ending)));
        if (!(isTakenElsewhere && isTakenElsewhere(candidate)) && insert(candidate)) {
            return candidate;
        }
    }
}

} // namespace parvex::safes
