#include "tests/desktop/ProbeClient.h"

#include "libs/foundation/Json.h"
#include "libs/foundation/Lifetime.h"

#include <array>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace parvex::test {
namespace {

constexpr timeval answerLimit{.tv_sec = 5};

Bytes answerAt(const Path& path) {
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const ScopeExit closeConnection([connection] { ::close(connection); });
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &answerLimit, sizeof answerLimit);

    sockaddr_un address{.sun_family = AF_UNIX};
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    Bytes answer;
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        std::array<std::uint8_t, 4096> buffer{};
        for (ssize_t count = 0; (count = ::read(connection, buffer.data(), buffer.size())) > 0;) {
            append(answer, ByteView(buffer).first(count));
        }
    }
    return answer;
}

} // namespace

std::vector<Control> probeControls(const Path& folder) {
    std::vector<Control> controls;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (const auto shown = json::tryDecode<std::vector<Control>>(answerAt(entry.path()))) {
            controls.insert(controls.end(), shown->begin(), shown->end());
        }
    }
    return controls;
}

} // namespace parvex::test
