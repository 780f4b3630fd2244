#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/OpenedUrls.h"
#include "platform/api/SystemLog.h"
#include "platform/linux/core/RunLoop.h"

#include <atomic>

namespace parvex::platform {

/// Each receiving application has a socket in the runtime folder of its desktop. Any thread may deliver.
class LinuxOpenedUrls final : public OpenedUrls {
public:
    LinuxOpenedUrls(RunLoop& loop, const FileSystem& files, Path runtimeFolder, std::string bundleIdentifier,
                    SystemLog& log);

    Subscription receive(Handler handler) override;
    /// An empty list only asks whether an instance is there; its handler does not hear of it.
    [[nodiscard]] bool deliver(std::string_view bundleIdentifier, const std::vector<Url>& urls) override;

private:
    [[nodiscard]] Path socketPath(std::string_view bundleIdentifier) const;
    void listen();
    void announce(std::vector<Url> urls);

    RunLoop& loop_;
    const FileSystem& files_;
    Path runtimeFolder_;
    std::string bundleIdentifier_;
    Logger logger_;
    Signal<std::vector<Url>> received_;
    std::atomic<bool> isReceiving_ = false;
    Subscription server_;
    Lifetime lifetime_;
};

} // namespace parvex::platform
