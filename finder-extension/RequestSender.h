#pragma once

#include "finder-extension/ExtensionConfiguration.h"
#include "libs/finder-features/FinderOpenRequestRelay.h"
#include "platform/api/Notifications.h"
#include "platform/api/OpenedUrls.h"
#include "platform/api/Workspace.h"

namespace parvex::finder {

/// Brings a request to an application of the family, starting it if need be: in a URL, or as a file when the URL would
/// be long. A failure is logged and not tried again.
class RequestSender {
public:
    RequestSender(const ExtensionConfiguration& configuration, const platform::Folders& folders,
                  const FileSystem& files, platform::Workspace& workspace, platform::OpenedUrls& openedUrls,
                  platform::DistributedNotifications& notifications, platform::Logger log);

    void relayOpenRequest(const FinderOpenRequest& request, const std::string& target) const;

private:
    [[nodiscard]] std::optional<Url> makeRelayURL(const FinderOpenRequest& request, const std::string& target) const;
    void openRelayURL(const std::optional<Url>& url, const std::string& target) const;
    void writeRelayRequestFile(const FinderOpenRequest& request, const Path& file) const;
    void openTargetApp(const std::string& target) const;
    [[nodiscard]] std::optional<Path> targetApplicationURL(const std::string& target) const;

    const ExtensionConfiguration& configuration_;
    const platform::Folders& folders_;
    const FileSystem& files_;
    platform::Workspace& workspace_;
    platform::OpenedUrls& openedUrls_;
    platform::DistributedNotifications& notifications_;
    platform::Logger log_;
};

} // namespace parvex::finder
