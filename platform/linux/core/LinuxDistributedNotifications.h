#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Notifications.h"
#include "platform/api/SystemLog.h"
#include "platform/linux/core/Descriptor.h"
#include "platform/linux/core/RunLoop.h"

namespace parvex::platform {

/// A notification is an empty file in a private folder: posting opens and closes it, and inotify wakes the observers.
/// Any thread may post.
class LinuxDistributedNotifications final : public DistributedNotifications {
public:
    LinuxDistributedNotifications(RunLoop& loop, const FileSystem& files, Path folder, Logger logger);

    Subscription observe(std::string_view name, std::function<void()> handler) override;
    void post(std::string_view name) override;

private:
    void watchFolder();
    void readEvents();

    RunLoop& loop_;
    const FileSystem& files_;
    Path folder_;
    Logger logger_;
    std::map<std::string, Signal<>> signalsByFileName_;
    Descriptor events_;
    Subscription watch_;
    Lifetime lifetime_;
};

} // namespace parvex::platform
