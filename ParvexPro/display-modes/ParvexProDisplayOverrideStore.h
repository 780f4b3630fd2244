#pragma once

#include "ParvexPro/display-modes/ParvexProDisplayResolutionService.h"
#include "libs/foundation/FileSystem.h"
#include "platform/api/Scheduler.h"

namespace parvex::displays {

struct ParvexProDisplayOverrideWriteRequest {
    ParvexProDisplayResolutionDisplay display;
    Path targetDirectoryURL;
    Path targetFileURL;
    std::optional<Path> backupFileURL; ///< absent when there was no file
    Bytes mergedPropertyListData;
    std::vector<DisplayResolutionSize> addedScaledResolutions;
    std::vector<DisplayResolutionSize> alreadyPresentScaledResolutions;
};

struct ParvexProDisplayOverrideRemovalRequest {
    ParvexProDisplayResolutionDisplay display;
    Path targetFileURL;
    Path backupFileURL;
    Bytes mergedPropertyListData;
    std::vector<DisplayResolutionSize> removedScaledResolutions;
};

/// Works out what a display's override file is to become, and keeps a copy of what it was. Writing it is the daemon's
/// job. Throws `Error`.
class ParvexProDisplayOverrideStore {
public:
    using Display = ParvexProDisplayResolutionDisplay;

    ParvexProDisplayOverrideStore(const FileSystem& files, const platform::Clock& clock, Path overrideRootURL,
                                  Path backupRootURL);

    [[nodiscard]] ParvexProDisplayOverrideWriteRequest
    prepareWriteRequest(const Display& display, const std::vector<DisplayResolutionSize>& sizes) const;
    /// Nothing when the display has no override file.
    [[nodiscard]] std::optional<ParvexProDisplayOverrideRemovalRequest>
    prepareRemovalRequest(const Display& display, const std::vector<DisplayResolutionSize>& sizes) const;

private:
    [[nodiscard]] std::optional<Bytes> readExistingOverride(const Path& file) const;
    [[nodiscard]] Path backupExistingOverride(ByteView data, const Display& display, std::string_view label) const;

    const FileSystem& files_;
    const platform::Clock& clock_;
    Path overrideRootURL_;
    Path backupRootURL_;
};

} // namespace parvex::displays
