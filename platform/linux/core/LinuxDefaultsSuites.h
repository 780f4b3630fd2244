#pragma once

#include "platform/linux/core/LinuxDefaults.h"

namespace parvex::platform {

/// The domains as files "<name>.plist" in one folder, normally `preferencesFolder`. They save on a queue of their
/// own, and once more when this object goes. What saves that a crash cut short left in the folder goes as it starts.
class LinuxDefaultsSuites final : public DefaultsSuites {
public:
    LinuxDefaultsSuites(const FileSystem& files, Scheduler& scheduler, Path folder, std::string standardName);

    [[nodiscard]] Defaults& standard() override;
    /// Null for a name that cannot be part of a file name.
    [[nodiscard]] Defaults* suite(std::string_view name) override;

private:
    [[nodiscard]] Defaults& domain(const std::string& name);

    const FileSystem& files_;
    Path folder_;
    std::string standardName_;
    std::mutex mutex_;
    std::map<std::string, LinuxDefaults> domains_;
    std::unique_ptr<SerialQueue> saveQueue_; ///< last, so that it ends before the domains
};

} // namespace parvex::platform
