#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Volumes.h"
#include "platform/linux/core/Descriptor.h"
#include "platform/linux/core/RunLoop.h"

namespace parvex::platform {

/// The root, and what is mounted where desktops and users put their media. The system's other mounts are hidden.
class LinuxVolumes final : public Volumes {
public:
    LinuxVolumes(RunLoop& runLoop, const FileSystem& files);

    [[nodiscard]] std::vector<Path> mounted() const override;
    Subscription observeMounts(std::function<void(const Path&)> handler) override;

    /// From a table in the format of fstab.
    [[nodiscard]] static std::vector<Path> visibleMountPoints(std::string_view table);

private:
    void tableDidChange();

    const FileSystem& files_;
    std::optional<File> table_;
    Descriptor changes_;
    Subscription watch_;
    std::vector<Path> known_;
    Signal<const Path&> didMount_;
};

} // namespace parvex::platform
