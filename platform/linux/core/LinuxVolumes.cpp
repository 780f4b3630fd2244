#include "platform/linux/core/LinuxVolumes.h"

#include "libs/foundation/Text.h"

#include <algorithm>

#include <sys/epoll.h>

namespace parvex::platform {
namespace {

constexpr std::string_view tablePath = "/proc/self/mounts";
constexpr std::uint64_t largestTable = 16'777'216;
constexpr std::array mediaFolders{"/media", "/mnt", "/run/media"};

/// The table writes these four in octal. The backslash comes last, so that it cannot start another escape.
Path unescaped(std::string_view field) {
    std::string path(field);
    for (const auto& [escape, character] :
         {std::pair{"\\040", " "}, {"\\011", "\t"}, {"\\012", "\n"}, {"\\134", "\\"}}) {
        path = text::replacingAll(path, escape, character);
    }
    return path;
}

bool isVisible(const Path& mountPoint) {
    return mountPoint == "/" || std::ranges::any_of(mediaFolders, [&](const Path& folder) {
               return mountPoint == folder || isInside(mountPoint, folder);
           });
}

} // namespace

LinuxVolumes::LinuxVolumes(RunLoop& runLoop, const FileSystem& files)
    : files_(files), changes_(::epoll_create1(EPOLL_CLOEXEC)) {
    try {
        table_ = files.openForReading(tablePath, Links::follow);
    } catch (const FileError&) {
        return;
    }
    // The table is always readable, so only its edges tell of a change.
    epoll_event event{.events = EPOLLIN | EPOLLET};
    if (::epoll_ctl(changes_.get(), EPOLL_CTL_ADD, table_->descriptor(), &event) == 0) {
        watch_ = runLoop.watch(changes_.get(), [this] { tableDidChange(); });
    }
    known_ = mounted();
}

std::vector<Path> LinuxVolumes::mounted() const {
    return visibleMountPoints(asText(files_.tryRead(tablePath, largestTable, Links::follow).value_or(Bytes())));
}

Subscription LinuxVolumes::observeMounts(std::function<void(const Path&)> handler) {
    return didMount_.subscribe(std::move(handler));
}

std::vector<Path> LinuxVolumes::visibleMountPoints(std::string_view table) {
    std::vector<Path> mountPoints;
    for (const std::string_view line : text::split(table, '\n', text::EmptyPieces::drop)) {
        const auto fields = text::split(line, ' ', text::EmptyPieces::keep);
        if (Path mountPoint = fields.size() > 1 ? unescaped(fields[1]) : Path(); isVisible(mountPoint)) {
            mountPoints.push_back(std::move(mountPoint));
        }
    }
    return mountPoints;
}

void LinuxVolumes::tableDidChange() {
    epoll_event event{};
    ::epoll_wait(changes_.get(), &event, 1, 0);
    const std::vector<Path> former = std::exchange(known_, mounted());
    for (const Path& volume : known_) {
        if (std::ranges::find(former, volume) == former.end()) {
            didMount_.emit(volume);
        }
    }
}

} // namespace parvex::platform
