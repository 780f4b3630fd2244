#include "libs/finder-features/FinderAppIconCache.h"

#include "libs/finder-features/ContainerFileLocations.h"
#include "libs/finder-features/Png.h"
#include "libs/finder-features/RegularFileWriting.h"
#include "libs/finder-features/TextRules.h"
#include "libs/foundation/Text.h"

namespace parvex::finder {
namespace {

constexpr std::int64_t maximumIconBytes = 1'048'576;
constexpr std::size_t maximumNameBytes = 180;

/// A name that had to be changed gets a hash, so that two identifiers do not end up with one file.
std::optional<std::string> iconFileName(std::string_view identifier) {
    const std::string_view trimmed = text::trimmed(identifier);
    std::string name;
    for (const char32_t scalar : text::scalars(trimmed)) {
        const bool isPlain = text::isAsciiAlphanumeric(scalar) || scalar == U'.' || scalar == U'-';
        name += isPlain ? static_cast<char>(scalar) : '_';
    }
    if (name.empty() || name == "." || name == "..") {
        return std::nullopt;
    }
    if (name == trimmed && name.size() <= maximumNameBytes) {
        return name;
    }
    const std::string suffix = "-" + stableHashHex(trimmed);
    return name.substr(0, maximumNameBytes - suffix.size()) + suffix;
}

} // namespace

FinderAppIconCache::FinderAppIconCache(const FileSystem& files, const platform::Folders& folders,
                                       const StorageLocation& location, std::string_view directoryName)
    : files_(files) {
    using Locations = FinderFeaturePreferenceMirrorLocations;
    const auto& group = location.appGroupIdentifier;
    if (const auto snapshot = group ? Locations::appGroupContainerFileURL(folders, *group, directoryName)
                                    : Locations::currentContainerFileURL(folders, directoryName)) {
        directoryURL_ = parentFolder(*snapshot) / "FinderAppIcons";
    }
}

std::optional<Bytes> FinderAppIconCache::image(const SupportedFinderApp& app) const {
    const auto file = iconFile(app);
    auto data = file ? files_.tryRead(*file, maximumIconBytes) : std::nullopt;
    return data && pngSize(*data) ? std::move(data) : std::nullopt;
}

void FinderAppIconCache::store(ByteView image, const SupportedFinderApp& app) const {
    const auto file = iconFile(app);
    if (!file || !pngSize(image)) {
        return;
    }
    try {
        writeBoundedRegularFile(files_, image, *file, maximumIconBytes, ".FinderAppIcon");
    } catch (const Error&) {
        // A menu does without the icon.
    }
}

void FinderAppIconCache::refresh(const SupportedFinderApp& app, const IconProvider& iconProvider) const {
    if (const auto icon = iconProvider(app)) {
        store(*icon, app);
    }
}

std::optional<Path> FinderAppIconCache::iconFile(const SupportedFinderApp& app) const {
    const auto name = iconFileName(app.identifier);
    return directoryURL_ && name ? std::optional(*directoryURL_ / (*name + ".png")) : std::nullopt;
}

} // namespace parvex::finder
