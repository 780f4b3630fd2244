#pragma once

#include "libs/foundation/FileSystem.h"
#include "libs/pocket-core/SecurePocketModel.h"

namespace parvex::pocket {

/// Lays the item's files out below a folder, never through a link. They are staged beside it first: a new folder
/// appears with one rename, and an existing one is merged into, whole file by whole file, replacing those of the
/// same name. Throws `SecurePocketCryptoError` and `FileError`.
void writeDecryptedItem(const FileSystem& files, const SecurePocketDecryptedItem& item, const Path& destination);

} // namespace parvex::pocket
