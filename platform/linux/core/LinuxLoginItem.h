#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Bundle.h"
#include "platform/api/RegisteredService.h"

namespace parvex::platform {

/// A desktop entry in the user's autostart folder.
class LinuxLoginItem final : public RegisteredService {
public:
    LinuxLoginItem(const FileSystem& files, const Bundle& bundle, Path autostartFolder);

    /// An entry that the user switched off, or that starts another copy of the application, is not a registration.
    [[nodiscard]] ServiceStatus status() const override;
    void registerService() override;
    void unregisterService() override;

private:
    [[nodiscard]] std::optional<Path> entryPath() const;

    const FileSystem& files_;
    const Bundle& bundle_;
    Path autostartFolder_;
};

} // namespace parvex::platform
