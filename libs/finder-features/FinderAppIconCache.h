#pragma once

#include "libs/finder-features/SupportedFinderApp.h"
#include "platform/api/Folders.h"

namespace parvex::finder {

/// Keeps one PNG file for each application, for a process that cannot ask for icons itself. Failures are silent.
class FinderAppIconCache {
public:
    struct StorageLocation {
        [[nodiscard]] static StorageLocation appGroup(std::string identifier) { return {std::move(identifier)}; }
        [[nodiscard]] static StorageLocation currentContainer() { return {}; }

        std::optional<std::string> appGroupIdentifier;
    };

    using IconProvider = std::function<std::optional<Bytes>(const SupportedFinderApp&)>;

    FinderAppIconCache(const FileSystem& files, const platform::Folders& folders, const StorageLocation& location,
                       std::string_view directoryName);

    /// Without one, nothing is stored and nothing found.
    [[nodiscard]] const std::optional<Path>& directoryURL() const { return directoryURL_; }

    [[nodiscard]] std::optional<Bytes> image(const SupportedFinderApp& app) const;
    /// Data that is not PNG is not stored.
    void store(ByteView image, const SupportedFinderApp& app) const;
    /// Stores what the provider gives; the old file stays when it gives nothing.
    void refresh(const SupportedFinderApp& app, const IconProvider& iconProvider) const;

private:
    [[nodiscard]] std::optional<Path> iconFile(const SupportedFinderApp& app) const;

    const FileSystem& files_;
    std::optional<Path> directoryURL_;
};

} // namespace parvex::finder
