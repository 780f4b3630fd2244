#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Bundle.h"

namespace parvex::platform {

/// Nothing when the folder has no readable Contents/Info.plist.
[[nodiscard]] std::optional<Bundle> loadBundle(const FileSystem& files, const Path& path);

/// The innermost bundle around the running program, by the path of the link that leads to it where an update made one.
/// A program outside any bundle gets its own folder and an empty Info.plist.
[[nodiscard]] Bundle mainBundle(const FileSystem& files);

/// The ".app" that is or holds the item, such as the application around its extension; else the item itself.
[[nodiscard]] Path enclosingApplication(const Path& item);

} // namespace parvex::platform
