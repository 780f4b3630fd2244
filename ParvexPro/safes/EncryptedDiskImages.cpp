#include "ParvexPro/safes/EncryptedDiskImages.h"

#include "ParvexPro/safes/CompatibleEncryptedArchiveError.h"
#include "libs/finder-features/DiskImageTool.h"
#include "libs/foundation/Coding.h"
#include "libs/foundation/PropertyList.h"

namespace parvex::safes {
namespace {

using finder::diskImageTool;

struct SystemEntity {
    std::string mountPoint;

    static void members(auto& member) { member("mount-point", &SystemEntity::mountPoint, coding::lenient); }
};

struct AttachReport {
    std::vector<SystemEntity> entities;

    static void members(auto& member) { member("system-entities", &AttachReport::entities); }
};

std::vector<SystemEntity> reportedEntities(std::string_view output) {
    try {
        return coding::decode<AttachReport>(plist::parse(asBytes(output))).entities;
    } catch (const CodingError&) {
        return {};
    }
}

/// Never recursively: should the image still be mounted there, that would erase what it holds.
void removeMountFolder(const FileSystem& files, const Path& mount) noexcept {
    try {
        files.removeEmptyFolder(mount);
        files.removeEmptyFolder(parentFolder(mount));
    } catch (const FileError&) {
        // A folder that is still in use is simply left.
    }
}

} // namespace

EncryptedDiskImages::EncryptedDiskImages(ToolFileSteps steps, ToolRunner runner)
    : steps_(std::move(steps)), runner_(std::move(runner)) {}

void EncryptedDiskImages::createEncryptedDiskImage(std::span<const Path> sources, const Path& destination,
                                                   const std::string& password) const {
    const StagingFolder staging = steps_.makeToolStagingFolder("CompatibleArchiveDMG");
    const Path contents = staging.path() / "contents";
    const Path image = staging.path() / "archive.dmg";
    steps_.files().createFolder(contents);
    steps_.copyItemsIntoFolder(sources, contents);
    runner_.run({.executable = diskImageTool,
                 .arguments = {"create", "-quiet", "-format", "UDRW", "-fs", "APFS", "-volname", baseName(destination),
                               "-srcfolder", contents, "-encryption", "AES-256", "-stdinpass", image},
                 .standardInput = password});
    steps_.moveToolOutputIntoPlace(destination, image);
}

void EncryptedDiskImages::attachEncryptedDiskImage(const Path& image, std::span<const Path> sources,
                                                   const std::string& password) const {
    const Path mount = steps_.makeToolStagingFolder("CompatibleArchiveDMGMount").release() / "mount";
    const ScopeExit removeMount([&] { removeMountFolder(steps_.files(), mount); });
    steps_.files().createFolder(mount);

    // An attach that fails or is cancelled may have got as far as mounting.
    ScopeExit detachAnyway([&] { detachDiskImageIfAttached(mount); });
    runner_.run({.executable = diskImageTool,
                 .arguments = {"attach", "-quiet", "-nobrowse", "-mountpoint", mount, "-stdinpass", image},
                 .standardInput = password});
    steps_.copyItemsIntoFolder(sources, mount);
    detach(mount);
    detachAnyway.dismiss();
}

Path EncryptedDiskImages::attachDiskImageForBrowsing(const Path& image, const std::string& password) const {
    steps_.validateArchiveFileURL(image);
    const std::string output = runner_.outputOf({.executable = diskImageTool,
                                                 .arguments = {"attach", "-plist", "-stdinpass", image},
                                                 .standardInput = password});
    for (const SystemEntity& entity : reportedEntities(output)) {
        if (!entity.mountPoint.empty()) {
            return entity.mountPoint;
        }
    }
    throw CompatibleEncryptedArchiveError(CompatibleEncryptedArchiveError::Case::unsupportedExistingDMG);
}

void EncryptedDiskImages::detach(const Path& mount) const {
    runner_.withoutCancellation().run({.executable = diskImageTool, .arguments = {"detach", "-quiet", mount}});
}

void EncryptedDiskImages::detachDiskImageIfAttached(const Path& mount) const noexcept {
    try {
        detach(mount);
    } catch (const Error&) {
        // Most likely nothing was attached, and the error that led here says more.
    }
}

} // namespace parvex::safes
