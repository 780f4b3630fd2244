#pragma once

#include "ParvexPro/safes/ToolFileSteps.h"
#include "ParvexPro/safes/ToolRunner.h"

namespace parvex::safes {

/// Makes, extends and opens AES-256 disk images through the system's disk-image tool.
class EncryptedDiskImages {
public:
    EncryptedDiskImages(ToolFileSteps steps, ToolRunner runner);

    void createEncryptedDiskImage(std::span<const Path> sources, const Path& destination,
                                  const std::string& password) const;
    /// Adds the sources: the image is attached out of sight, and detached again whatever happens.
    void attachEncryptedDiskImage(const Path& image, std::span<const Path> sources, const std::string& password) const;
    /// Returns the mounted volume, which stays attached.
    [[nodiscard]] Path attachDiskImageForBrowsing(const Path& image, const std::string& password) const;

private:
    void detach(const Path& mount) const;
    void detachDiskImageIfAttached(const Path& mount) const noexcept;

    ToolFileSteps steps_;
    ToolRunner runner_;
};

} // namespace parvex::safes
