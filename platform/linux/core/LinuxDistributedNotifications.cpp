#include "platform/linux/core/LinuxDistributedNotifications.h"

#include "libs/foundation/Url.h"
#include "platform/linux/core/DesktopFolders.h"

#include <array>
#include <cstring>
#include <set>

#include <sys/inotify.h>
#include <unistd.h>

namespace parvex::platform {
namespace {

std::string fileName(std::string_view notification) {
    return percentEncoded(notification) + ".posted";
}

} // namespace

LinuxDistributedNotifications::LinuxDistributedNotifications(RunLoop& loop, const FileSystem& files, Path folder,
                                                             Logger logger)
    : loop_(loop), files_(files), folder_(std::move(folder)), logger_(std::move(logger)) {}

Subscription LinuxDistributedNotifications::observe(std::string_view name, std::function<void()> handler) {
    watchFolder();
    return signalsByFileName_[fileName(name)].subscribe(std::move(handler));
}

void LinuxDistributedNotifications::post(std::string_view name) {
    try {
        files_.createFolders(folder_, privateFolderPermissions);
        files_.openForWriting(folder_ / fileName(name)).close();
    } catch (const FileError& error) {
        logger_.error("cannot post notification name={} error={}", Public(name), Private{error.what()});
    }
}

void LinuxDistributedNotifications::watchFolder() {
    try {
        files_.createFolders(folder_, privateFolderPermissions);
        if (!events_) {
            events_.reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
            if (!events_) {
                throw FileError(FileError::Case::other, folder_, errno);
            }
            watch_ = loop_.watch(events_.get(), [this] { readEvents(); });
        }
        if (inotify_add_watch(events_.get(), folder_.c_str(), IN_CLOSE_WRITE) < 0) {
            throw FileError(FileError::Case::other, folder_, errno);
        }
    } catch (const FileError& error) {
        logger_.error("cannot observe notifications error={}", Private{error.what()});
    }
}

void LinuxDistributedNotifications::readEvents() {
    std::array<char, 4096> buffer{};
    const ssize_t size = read(events_.get(), buffer.data(), buffer.size());
    std::set<std::string> posted;
    std::uint32_t kinds = 0;
    for (ssize_t offset = 0; offset < size;) {
        inotify_event event{};
        std::memcpy(&event, &buffer[offset], sizeof event);
        offset += sizeof event;
        if (event.len > 0) {
            posted.emplace(&buffer[offset]);
        }
        offset += event.len;
        kinds |= event.mask;
    }
    // Something that tidies temporary files has removed the folder.
    if ((kinds & IN_IGNORED) != 0) {
        watchFolder();
    }
    for (auto& [name, signal] : signalsByFileName_) {
        // Posted, because this watch would be deaf for as long as a handler shows a dialog.
        if (posted.contains(name) || (kinds & IN_Q_OVERFLOW) != 0) {
            loop_.post(lifetime_.guard([observers = &signal] { observers->emit(); }));
        }
    }
}

} // namespace parvex::platform
