#include "platform/linux/core/CoreServices.h"

#include "platform/linux/core/Bundles.h"
#include "platform/linux/core/CurrentSystemInfo.h"
#include "platform/linux/core/UserFolders.h"

namespace parvex::platform {
namespace {

Bundle ownBundle(const FileSystem& files, const std::optional<Path>& path) {
    return path ? loadBundle(files, *path).value_or(Bundle{*path, Value::Object()}) : mainBundle(files);
}

/// A program outside any bundle still needs a name for its settings and its socket.
std::string identifierOf(const Bundle& bundle) {
    return bundle.identifier().value_or("com.vellomarco.Cindral");
}

} // namespace

CoreServices::CoreServices(const std::optional<Path>& bundlePath)
    : bundle(ownBundle(files, bundlePath)),
      folders(userFolders(files)),
      desktopFolders(currentDesktopFolders(files, folders)),
      systemInfo(currentSystemInfo(files)),
      defaults(files, scheduler, preferencesFolder(files), identifierOf(bundle)),
      distributedNotifications(runLoop, files, desktopFolders.session / "notifications",
                               Logger(systemLog, identifierOf(bundle), "notifications")),
      openedUrls(runLoop, files, desktopFolders.session, identifierOf(bundle), systemLog) {}

void CoreServices::logLeftover(const Path& leftover) {
    Logger(systemLog, identifierOf(bundle), "files").notice("removed leftover path={}", Private{leftover.native()});
}

CoreServices::~CoreServices() {
    scheduler.waitForBackgroundJobs();
}

} // namespace parvex::platform
