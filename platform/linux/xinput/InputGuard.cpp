#include "platform/linux/xinput/InputGuard.h"

#include "platform/linux/core/Spawn.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>

namespace parvex::platform {

InputGuard::InputGuard(const Path& program) {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw LaunchError(program, errno);
    }
    const Descriptor input(ends[0]);
    lifeline_.reset(ends[1]);
    // In a session of its own it survives a signal to our whole group.
    process_ = spawn({.executable = program}, {.input = input.get(), .grouping = SpawnOptions::Grouping::ownSession});
}

InputGuard::~InputGuard() {
    ::kill(process_, SIGKILL);
    while (::waitpid(process_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace parvex::platform
