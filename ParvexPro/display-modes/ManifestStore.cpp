#include "ParvexPro/display-modes/ManifestStore.h"

#include "ParvexPro/display-modes/ParvexProHiDPIPresetInstallerError.h"
#include "libs/foundation/Json.h"
#include "libs/shared-core/Localization.h"

#include <typeinfo>

namespace parvex::displays {

namespace {

constexpr json::Options manifestFormat{.dates = json::Dates::iso8601, .sortedKeys = true, .prettyPrinted = true};

constexpr SafeStorage::Rules manifestRules{
    .maximumBytes = 1024 * 1024,
    .tooLarge = "HiDPI preset manifest is too large to store safely.",
    .linkInFolderPath = "HiDPI preset storage path contains a symbolic link at %@. Refusing to use it.",
    .folderIsLink = "HiDPI preset storage path is a symbolic link. Refusing to use it.",
    .folderIsNoFolder = "HiDPI preset storage path is not a directory. Refusing to use it.",
    .linkInFilePath = "HiDPI preset manifest path contains a symbolic link at %@. Refusing to write it.",
    .fileIsLink = "HiDPI preset manifest path is a symbolic link. Refusing to write it.",
    .fileIsFolder = "HiDPI preset manifest path is a directory. Refusing to write it.",
    .fileIsNotRegular = "HiDPI preset manifest path is not a regular file. Refusing to write it.",
    .writeFailureLabel = "HiDPI preset manifest could not be written safely",
};

/// Named as the first, as old as the oldest, and with the last one's date for a size that several record.
HiDPIPresetManifest merged(const std::vector<HiDPIPresetManifest>& manifests) {
    HiDPIPresetManifest result = manifests.front();
    auto& dates = result.installDatesByResolution.emplace();
    for (const HiDPIPresetManifest& manifest : manifests) {
        result.createdAt = std::min(result.createdAt, manifest.createdAt);
        for (const DisplayResolutionSize size : manifest.addedScaledResolutions) {
            result.addedScaledResolutions.push_back(size);
            dates[size.text()] = manifest.installDate(size);
        }
    }
    return result.normalized();
}

} // namespace

ManifestStore::ManifestStore(const FileSystem& files, const platform::Clock& clock, const Path& rootURL,
                             platform::Logger log)
    : files_(files),
      clock_(clock),
      storage_(files, manifestRules),
      rootURL_(rootURL),
      manifestsURL_(rootURL / "Manifests"),
      backupsURL_(rootURL / "Backups"),
      log_(std::move(log)) {}

std::optional<HiDPIPresetManifest> ManifestStore::loadManifest(const Display& display) const {
    return readManifest(manifestURL(display));
}

std::optional<HiDPIPresetManifest> ManifestStore::prepareChange(const Display& display, std::string_view label) const {
    for (const Path& folder : {rootURL_, manifestsURL_, backupsURL_}) {
        storage_.ensureStorageDirectory(folder);
    }
    const Path file = manifestURL(display);
    storage_.validateDestination(file);
    if (!files_.exists(file)) {
        return std::nullopt;
    }
    const Bytes data = files_.read(file, manifestRules.maximumBytes);
    backupManifest(file, data, label);
    return json::tryDecode<HiDPIPresetManifest>(data, manifestFormat);
}

void ManifestStore::writeManifest(const HiDPIPresetManifest& manifest, const Display& display) const {
    storage_.write(manifestURL(display), json::encode(manifest, manifestFormat));
}

void ManifestStore::removeManifest(const Display& display) const {
    const Path file = manifestURL(display);
    if (const auto link = files_.firstSymbolicLinkInPath(file)) {
        throw InstallerError(localizedFormat(
            "HiDPI preset manifest path contains a symbolic link at %@. Refusing to remove it.", link->native()));
    }
    try {
        files_.removeFile(file);
    } catch (const FileError& error) {
        throw InstallerError(localizedFormat("HiDPI preset manifest could not be removed: %@.", error.reason()));
    }
}

Path ManifestStore::manifestURL(const Display& display) const {
    const std::string key = fileSafeName(display.stableKey);
    Path file = manifestsURL_ / (key + ".json");
    try {
        if (!files_.exists(file)) {
            migrateLegacyManifests(key, file);
        }
    } catch (const FileError&) {
        // The old files stay, and the next question tries again.
    }
    return file;
}

std::optional<Bytes> ManifestStore::readManifestData(const Path& file) const {
    return files_.tryRead(file, manifestRules.maximumBytes);
}

std::optional<HiDPIPresetManifest> ManifestStore::readManifest(const Path& file) const {
    const auto data = readManifestData(file);
    return data ? json::tryDecode<HiDPIPresetManifest>(*data, manifestFormat) : std::nullopt;
}

void ManifestStore::backupManifest(const Path& file, ByteView data, std::string_view label) const {
    storage_.write(backupsURL_ / backupTimeStamp(clock_.now()) / label / file.filename(), data);
}

void ManifestStore::migrateLegacyManifests(const std::string& key, const Path& current) const {
    if (files_.firstSymbolicLinkInPath(current)) {
        return;
    }
    std::vector<Path> candidates;
    for (const std::string& name : files_.list(manifestsURL_)) {
        if (name.starts_with(key + "-name-") && name.ends_with(".json")) {
            candidates.push_back(manifestsURL_ / name);
        }
    }
    if (candidates.size() != 1) {
        mergeLegacyManifests(candidates, current);
    } else if (readManifestData(candidates.front())) {
        files_.move(candidates.front(), current);
    }
}

void ManifestStore::mergeLegacyManifests(const std::vector<Path>& candidates, const Path& current) const {
    std::vector<HiDPIPresetManifest> manifests;
    std::vector<Path> mergedFiles;
    for (const Path& candidate : candidates) {
        if (auto manifest = readManifest(candidate)) {
            manifests.push_back(*std::move(manifest));
            mergedFiles.push_back(candidate);
        }
    }
    if (manifests.empty()) {
        return;
    }
    try {
        storage_.write(current, json::encode(merged(manifests), manifestFormat));
    } catch (const Error& error) {
        log_.notice("{}", platform::Private{fmt::format("hidpi manifest migration skipped legacyCount={} errorType={}",
                                                        candidates.size(), typeid(error).name())});
        return;
    }
    // A file that could not be read is the only copy of whatever it records.
    for (const Path& file : mergedFiles) {
        files_.tryRemove(file);
    }
}

} // namespace parvex::displays
