#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Keychain.h"

namespace parvex::platform {

/// The desktop's Secret Service. Every call connects afresh, so the service may come late or be restarted.
class LinuxKeychain final : public Keychain {
public:
    /// The service cannot add "only if absent", so our threads and processes take turns through a lock in the folder.
    LinuxKeychain(const FileSystem& files, Path runtimeFolder);

    [[nodiscard]] Lookup read(const KeychainItem& item) override;
    [[nodiscard]] KeychainStatus add(const KeychainItem& item, ByteView secret) override;
    [[nodiscard]] KeychainStatus update(const KeychainItem& item, ByteView secret) override;
    [[nodiscard]] KeychainStatus remove(const KeychainItem& item) override;

private:
    const FileSystem& files_;
    Path runtimeFolder_;
};

} // namespace parvex::platform
