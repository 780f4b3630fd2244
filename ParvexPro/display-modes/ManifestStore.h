#pragma once

#include "ParvexPro/display-modes/ParvexProDisplayResolutionService.h"
#include "ParvexPro/display-modes/SafeStorage.h"
#include "libs/display-features/HiDPIPresetManifest.h"
#include "platform/api/Scheduler.h"

namespace parvex::displays {

/// The manifest files, one for each display, and their backups. Reading never fails; changes throw `Error`.
class ManifestStore {
public:
    using Display = ParvexProDisplayResolutionDisplay;

    ManifestStore(const FileSystem& files, const platform::Clock& clock, const Path& rootURL, platform::Logger log);

    /// Nothing also for a file that is damaged, too large, or reached through a link.
    [[nodiscard]] std::optional<HiDPIPresetManifest> loadManifest(const Display& display) const;

    /// Makes the folders, checks that the manifest could be written, and backs it up under that label. The answer is
    /// the manifest that was backed up: one that cannot be read just now is an error here, never taken for a missing
    /// one.
    std::optional<HiDPIPresetManifest> prepareChange(const Display& display, std::string_view label) const;
    void writeManifest(const HiDPIPresetManifest& manifest, const Display& display) const;
    void removeManifest(const Display& display) const;

private:
    /// Folds files of the former naming into that one when it is missing.
    [[nodiscard]] Path manifestURL(const Display& display) const;
    [[nodiscard]] std::optional<Bytes> readManifestData(const Path& file) const;
    [[nodiscard]] std::optional<HiDPIPresetManifest> readManifest(const Path& file) const;
    void backupManifest(const Path& file, ByteView data, std::string_view label) const;
    void migrateLegacyManifests(const std::string& key, const Path& current) const;
    void mergeLegacyManifests(const std::vector<Path>& candidates, const Path& current) const;

    const FileSystem& files_;
    const platform::Clock& clock_;
    SafeStorage storage_;
    Path rootURL_;
    Path manifestsURL_;
    Path backupsURL_;
    platform::Logger log_;
};

} // namespace parvex::displays
