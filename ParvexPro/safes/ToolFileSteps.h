#pragma once

#include "libs/foundation/FileSystem.h"

#include <span>

namespace parvex::safes {

/// The steps on disk that disk images, 7z and ZIP files share.
class ToolFileSteps {
public:
    ToolFileSteps(const FileSystem& files, Path temporaryDirectory);

    /// The staging that operations which a crash cut short left in the temporary directory, and the outside tool
    /// may have written plaintext into: for a start. Returns what it removed.
    static std::vector<Path> removeLeftovers(const FileSystem& files, const Path& temporaryDirectory) noexcept;

    [[nodiscard]] const FileSystem& files() const { return files_; }

    /// Throws `unsafeDestination` for a link anywhere on the path.
    void validateDestinationURL(const Path& destination) const;
    /// Also for a place that holds anything but a regular file.
    void validateOutputFileURL(const Path& destination) const;
    /// Throws `unsafeArchive` or `unsupportedArchiveFile`.
    void validateArchiveFileURL(const Path& archive) const;

    [[nodiscard]] StagingFolder makeToolStagingFolder(std::string_view prefix) const;
    /// Replaces nothing: an item whose name is taken is numbered.
    void copyItemsIntoFolder(std::span<const Path> sources, const Path& folder) const;
    /// The destination keeps what it held until the finished file is complete on its volume.
    void moveToolOutputIntoPlace(const Path& destination, const Path& finished) const;

private:
    [[nodiscard]] Path uniqueCopyDestination(const Path& wanted) const;

    const FileSystem& files_;
    Path temporaryDirectory_;
};

} // namespace parvex::safes
