#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Folders.h"

namespace parvex::platform {

/// The user's folders by HOME, TMPDIR and the XDG variables. It creates only the temporary folder, and throws
/// `FileError` when there is no private place for one.
[[nodiscard]] Folders userFolders(const FileSystem& files);

/// XDG_CONFIG_HOME, with links resolved.
[[nodiscard]] Path configurationFolder(const FileSystem& files);
/// Where the domains of settings are kept.
[[nodiscard]] Path preferencesFolder(const FileSystem& files);

} // namespace parvex::platform
