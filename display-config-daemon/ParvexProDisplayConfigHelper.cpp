#include "display-config-daemon/ParvexProDisplayConfigHelper.h"

#include "display-config-daemon/DisplayConfigHelperError.h"

namespace parvex::display_config {

namespace {

using platform::DaemonReply;
using platform::Private;

constexpr unsigned folderPermissions = 0755;
constexpr unsigned filePermissions = 0644;

[[noreturn]] void reject(const Path& path) {
    throw DisplayConfigHelperError(DisplayConfigHelperError::Case::invalidPath, path.native());
}

} // namespace

ParvexProDisplayConfigHelper::ParvexProDisplayConfigHelper(const FileSystem& files, Path root, platform::Logger log)
    : files_(files), root_(std::move(root)), log_(std::move(log)) {}

DaemonReply ParvexProDisplayConfigHelper::writeDisplayOverrideAtPath(std::string_view path,
                                                                     ByteView propertyListData) const {
    try {
        const DisplayOverrideTarget target = validatedDisplayOverrideTarget(path);
        const Value dictionary = validatedDisplayOverridePropertyList(propertyListData);
        validateOverrideIdentity(dictionary, target);
        if (isEmptyDisplayOverride(dictionary)) {
            removeDisplayOverrideFile(target.url);
            log_.notice("removed empty display override path={}", Private{target.url.native()});
        } else {
            writeDisplayOverride(propertyListData, target.url);
            log_.notice("wrote display override path={}", Private{target.url.native()});
        }
        return {.success = true};
    } catch (const std::exception& error) {
        log_.error("write failed path={} error={}", Private{path}, Private{error.what()});
        return {.success = false, .message = error.what()};
    }
}

DaemonReply ParvexProDisplayConfigHelper::removeDisplayOverrideAtPath(std::string_view path) const {
    try {
        const DisplayOverrideTarget target = validatedDisplayOverrideTarget(path);
        removeDisplayOverrideFile(target.url);
        log_.notice("removed display override path={}", Private{target.url.native()});
        return {.success = true};
    } catch (const std::exception& error) {
        log_.error("remove failed path={} error={}", Private{path}, Private{error.what()});
        return {.success = false, .message = error.what()};
    }
}

void ParvexProDisplayConfigHelper::rejectUnsafeOverridePath(const Path& url) const {
    if (const auto link = files_.firstSymbolicLinkInPath(onDisk(url))) {
        reject("/" / link->lexically_relative(root_));
    }
    const auto requireAbsentOr = [&](FileStatus::Type type, const Path& item) {
        if (const auto status = files_.status(onDisk(item)); status && status->type != type) {
            reject(item);
        }
    };
    requireAbsentOr(FileStatus::Type::folder, url.parent_path());
    requireAbsentOr(FileStatus::Type::regular, url);
}

void ParvexProDisplayConfigHelper::writeDisplayOverride(ByteView data, const Path& url) const {
    rejectUnsafeOverridePath(url);
    files_.createFolders(onDisk(url.parent_path()), folderPermissions);
    rejectUnsafeOverridePath(url);
    files_.writeAtomically(onDisk(url), data,
                           {.temporaryPrefix = ".ParvexProDisplayConfig",
                            .permissions = filePermissions,
                            .beforeReplacing = [&] { rejectUnsafeOverridePath(url); }});
}

void ParvexProDisplayConfigHelper::removeDisplayOverrideFile(const Path& url) const {
    rejectUnsafeOverridePath(url);
    if (!files_.exists(onDisk(url))) {
        return;
    }
    files_.removeFile(onDisk(url));
    try {
        files_.removeEmptyFolder(onDisk(url.parent_path()));
    } catch (const FileError&) {
        // The vendor's other displays still have overrides, or else an empty folder stays, which does no harm.
    }
}

} // namespace parvex::display_config
