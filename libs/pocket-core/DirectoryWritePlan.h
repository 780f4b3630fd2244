#pragma once

#include "libs/pocket-core/SecurePocketModel.h"

namespace parvex::pocket {

/// The tree that an opened item becomes below one folder.
struct DirectoryWritePlan {
    struct File {
        std::size_t payloadIndex = 0;
        std::string relativePath;
        Path outputURL;
    };

    Path rootURL;
    std::vector<Path> directoryURLs;
    std::vector<File> files;
};

/// Touches no file. Every output lies inside the root, no two are the same name on a volume that ignores case, and
/// every payload is written once; otherwise it throws `SecurePocketCryptoError`.
[[nodiscard]] DirectoryWritePlan makeWritePlan(const SecurePocketDecryptedItem& item, const Path& root);

} // namespace parvex::pocket
