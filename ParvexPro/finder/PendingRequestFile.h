#pragma once

#include "libs/finder-features/FinderOpenRequestRelay.h"
#include "platform/api/SystemLog.h"

namespace parvex::finder {

/// Where the extension leaves a request that is too large for a URL.
[[nodiscard]] Path finderOpenRequestFileURL(const platform::Folders& folders);

/// The application's end of the request file.
class PendingRequestFile {
public:
    PendingRequestFile(const FileSystem& files, Path requestFileURL, platform::Logger log);

    /// The request that is waiting, if any. A file that was found is deleted, also when it is refused.
    [[nodiscard]] std::optional<FinderOpenRequest> take() const;

private:
    static constexpr std::int64_t maxPendingRequestFileByteCount = 1'048'576;

    [[nodiscard]] std::optional<FinderOpenRequest> readPendingRequest() const;
    /// Throws `FilePayloadReadError` for what the read would refuse; false when the file cannot be examined.
    [[nodiscard]] bool validatePendingRequestFile() const;
    void removePendingRequestFile() const;
    void logRefusal(const FinderOpenRequestRelay::FilePayloadReadError& error) const;

    const FileSystem& files_;
    Path requestFileURL_;
    platform::Logger log_;
};

} // namespace parvex::finder
