#pragma once

#include "platform/api/Folders.h"

namespace parvex::finder {

/// The places of a file that the application and the extension share; `Owner::fileName` names it.
/// A directory name that is no plain file name gives no place.
template <class Owner>
struct ContainerFileLocations {
    static constexpr std::string_view defaultDirectoryName = "TollickPro";

    [[nodiscard]] static std::optional<Path> appGroupContainerFileURL(const platform::Folders& folders,
                                                                      std::string_view appGroupIdentifier,
                                                                      std::string_view directoryName) {
        const auto container = folders.groupContainer(appGroupIdentifier);
        return container ? fileIn(*container, directoryName) : std::nullopt;
    }

    [[nodiscard]] static std::optional<Path> currentContainerFileURL(const platform::Folders& folders,
                                                                     std::string_view directoryName) {
        return fileIn(folders.applicationSupport, directoryName);
    }

    /// Where a sandboxed extension keeps its own copy. Here a refused name has a substitute.
    [[nodiscard]] static Path extensionContainerFileURL(const platform::Folders& folders,
                                                        std::string_view extensionBundleIdentifier,
                                                        std::string_view directoryName) {
        return folders.home / "Library/Containers" / plainOr(extensionBundleIdentifier, "invalid-extension-bundle") /
               "Data/Library/Application Support" / plainOr(directoryName, defaultDirectoryName) / Owner::fileName;
    }

private:
    ContainerFileLocations() = default;
    friend Owner;

    static std::optional<Path> fileIn(const Path& container, std::string_view directoryName) {
        return isPlainFileName(directoryName) ? std::optional(container / directoryName / Owner::fileName)
                                              : std::nullopt;
    }

    static std::string_view plainOr(std::string_view name, std::string_view substitute) {
        return isPlainFileName(name) ? name : substitute;
    }
};

/// Where the snapshot of the preferences is kept.
struct FinderFeaturePreferenceMirrorLocations : ContainerFileLocations<FinderFeaturePreferenceMirrorLocations> {
    static constexpr std::string_view fileName = "FinderPreferencesV2.json";
};

} // namespace parvex::finder
