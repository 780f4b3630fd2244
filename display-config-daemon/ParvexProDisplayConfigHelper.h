#pragma once

#include "display-config-daemon/RequestValidation.h"
#include "libs/foundation/FileSystem.h"
#include "platform/api/DisplayConfigConnection.h"
#include "platform/api/SystemLog.h"

namespace parvex::display_config {

/// Writes and removes display overrides for a client that has been let in. Every failure becomes a reply, and leaves
/// the override as it was. It keeps no state.
class ParvexProDisplayConfigHelper {
public:
    /// The paths of requests and of refusals count from `root`, which has no link in its own path.
    ParvexProDisplayConfigHelper(const FileSystem& files, Path root, platform::Logger log);

    /// An empty override removes the file.
    [[nodiscard]] platform::DaemonReply writeDisplayOverrideAtPath(std::string_view path,
                                                                   ByteView propertyListData) const;
    [[nodiscard]] platform::DaemonReply removeDisplayOverrideAtPath(std::string_view path) const;

private:
    void rejectUnsafeOverridePath(const Path& url) const;
    void writeDisplayOverride(ByteView data, const Path& url) const;
    void removeDisplayOverrideFile(const Path& url) const;
    [[nodiscard]] Path onDisk(const Path& url) const { return root_ / url.relative_path(); }

    const FileSystem& files_;
    Path root_;
    platform::Logger log_;
};

} // namespace parvex::display_config
