#include "libs/foundation/Path.h"

#include "libs/foundation/Text.h"

#include <algorithm>

#include <fmt/format.h>

namespace parvex {
namespace {

std::string_view withoutTrailingSeparators(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) {
        path.remove_suffix(1);
    }
    return path;
}

/// Views into the path's own text. A ".." is left only at the start of a relative path.
std::vector<std::string_view> standardizedComponents(const Path& path) {
    std::vector<std::string_view> components;
    for (const std::string_view component : text::split(path.native(), '/', text::EmptyPieces::drop)) {
        if (component == ".." && !components.empty() && components.back() != "..") {
            components.pop_back();
        } else if (component != "." && (component != ".." || path.is_relative())) {
            components.push_back(component);
        }
    }
    return components;
}

/// The size of the name when it has no extension.
std::size_t extensionDot(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() ? name.size() : dot;
}

} // namespace

bool isStandardized(std::string_view path) {
    // No empty, "." or ".." component, and no trailing separator.
    if (path == "/") {
        return true;
    }
    std::size_t start = path.starts_with('/') ? 1 : 0;
    if (start == path.size()) {
        return path.empty();
    }
    while (true) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view component = path.substr(start, end - start);
        if (component.empty() || component == "." || component == "..") {
            return false;
        }
        if (end == path.size()) {
            return true;
        }
        start = end + 1;
    }
}

Path standardized(const Path& path) {
    if (isStandardized(path.native())) {
        return path;
    }
    const auto components = standardizedComponents(path);
    if (components.empty() && path.is_relative()) {
        return path.empty() ? "" : ".";
    }
    return fmt::format("{}{}", path.is_absolute() ? "/" : "", fmt::join(components, "/"));
}

std::string lastComponent(const Path& path) {
    const std::string_view whole = withoutTrailingSeparators(path.native());
    return std::string(whole == "/" ? whole : whole.substr(whole.rfind('/') + 1));
}

Path parentFolder(const Path& path) {
    const std::string_view whole = withoutTrailingSeparators(path.native());
    return withoutTrailingSeparators(whole.substr(0, whole.rfind('/') + 1));
}

std::string pathExtension(const Path& path) {
    const std::string name = lastComponent(path);
    return name.substr(std::min(extensionDot(name) + 1, name.size()));
}

std::string baseName(const Path& path) {
    const std::string name = lastComponent(path);
    return name.substr(0, extensionDot(name));
}

bool isInside(const Path& path, const Path& folder) {
    const auto inner = standardizedComponents(path);
    const auto outer = standardizedComponents(folder);
    return path.is_absolute() == folder.is_absolute() && inner.size() > outer.size() &&
           std::equal(outer.begin(), outer.end(), inner.begin()) && inner[outer.size()] != "..";
}

bool isPlainFileName(std::string_view name, std::size_t maximumBytes) {
    return name.size() <= maximumBytes && !text::isBlank(name) && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string_view::npos && !text::containsAny(name, text::isAsciiControl);
}

std::string numberedName(std::string_view base, std::uint64_t number, std::string_view extension) {
    return fmt::format("{} {}{}{}", base, number, extension.empty() ? "" : ".", extension);
}

} // namespace parvex
