#include "platform/linux/core/LinuxProcesses.h"

#include "libs/foundation/Numbers.h"
#include "libs/foundation/SystemCalls.h"
#include "platform/linux/core/Bundles.h"
#include "platform/linux/core/Descriptor.h"
#include "platform/linux/core/PlatformTools.h"
#include "platform/linux/core/Spawn.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace parvex::platform {

namespace {

constexpr auto terminationCheckInterval = 100ms;
/// For kernels that have no descriptor to tell of a process's end.
constexpr Seconds exitCheckInterval = 5ms;
constexpr Seconds longestWait = 1h;

struct Pipe {
    Descriptor readEnd;
    Descriptor writeEnd;
};

Pipe makePipe(const Command& command) {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw LaunchError(command.executable, errno);
    }
    return {Descriptor(ends[0]), Descriptor(ends[1])};
}

/// A reader that has left gives EPIPE, whatever this process does about SIGPIPE.
ssize_t writeWithoutSignal(int descriptor, std::string_view bytes) {
    sigset_t brokenPipe;
    sigset_t formerMask;
    ::sigemptyset(&brokenPipe);
    ::sigaddset(&brokenPipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &brokenPipe, &formerMask);
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    const int errorNumber = errno;
    const timespec noWait{};
    TEMP_FAILURE_RETRY(::sigtimedwait(&brokenPipe, nullptr, &noWait));
    ::pthread_sigmask(SIG_SETMASK, &formerMask, nullptr);
    errno = errorNumber;
    return count;
}

/// One program from its launch to its end, fed and drained by a single poll loop.
class ProcessRun {
public:
    explicit ProcessRun(const Command& command) : command_(command) {
        Pipe input = command.standardInput ? makePipe(command) : Pipe();
        Pipe output = makePipe(command);
        Pipe error = command.mergesErrorIntoOutput ? Pipe() : makePipe(command);
        child_ = spawn(
            command, {
                         .input = input.readEnd.get(),
                         .output = output.writeEnd.get(),
                         .error = (command.mergesErrorIntoOutput ? output : error).writeEnd.get(),
                         .grouping = command.timeout ? SpawnOptions::Grouping::ownGroup : SpawnOptions::Grouping::ours,
                         // Its thread waits for it here, so the program ends only when we do.
                         .endsWithParent = true,
                     });
        exitNotice_.reset(static_cast<int>(::syscall(SYS_pidfd_open, child_, 0)));
        input_ = std::move(input.writeEnd);
        output_ = std::move(output.readEnd);
        error_ = std::move(error.readEnd);
        if (input_) {
            unwritten_ = *command.standardInput;
            ::fcntl(input_.get(), F_SETFL, O_NONBLOCK);
        }
    }

    /// The child is reaped only here, so its number is still its own whenever a signal is sent.
    ~ProcessRun() {
        if (!hasEnded_) {
            kill();
        }
        TEMP_FAILURE_RETRY(::waitpid(child_, nullptr, 0));
    }

    ProcessResult finish() {
        while (!hasEnded_ || output_ || error_) {
            const bool wasBusy = exchangeData();
            noticeEnd();
            if (command_.timeout && timeLeft() <= 0s) {
                kill();
                result_.status = SIGKILL;
                result_.ending = ProcessResult::Ending::timedOut;
                break;
            }
            // Once it is called off, do not wait for the streams that its own children may hold open.
            if (terminateIfAsked() && hasEnded_ && !wasBusy) {
                break;
            }
        }
        return std::move(result_);
    }

private:
    void kill() const { ::kill(command_.timeout ? -child_ : child_, SIGKILL); }
    Seconds timeLeft() const { return *command_.timeout - (Instant::clock::now() - start_); }

    int millisecondsToWait() const {
        Seconds wait = hasEnded_ || exitNotice_ ? longestWait : exitCheckInterval;
        if (command_.timeout) {
            wait = std::min(wait, timeLeft());
        }
        if (command_.shouldTerminate) {
            wait = std::min<Seconds>(wait, nextTerminationCheck_ - Instant::clock::now());
        }
        return std::max(0, rounded(std::ceil(wait / 1ms)));
    }

    /// Waits until there is something to do; false when the time ran out first.
    bool exchangeData() {
        std::array<pollfd, 4> requests{{
            {input_.get(), POLLOUT},
            {output_.get(), POLLIN},
            {error_.get(), POLLIN},
            {exitNotice_.get(), POLLIN},
        }};
        if (::poll(requests.data(), requests.size(), millisecondsToWait()) <= 0) {
            return false;
        }
        if (requests[0].revents != 0) {
            feed();
        }
        if (requests[1].revents != 0) {
            drain(output_, result_.output);
        }
        if (requests[2].revents != 0) {
            drain(error_, result_.error);
        }
        return true;
    }

    void feed() {
        const ssize_t count = writeWithoutSignal(input_.get(), unwritten_);
        if (count >= 0) {
            unwritten_.remove_prefix(count);
        }
        if (unwritten_.empty() || (count < 0 && errno != EAGAIN && errno != EINTR)) {
            input_.reset();
        }
    }

    void drain(Descriptor& source, CapturedStream& stream) const {
        std::array<char, 65'536> buffer;
        const ssize_t count = TEMP_FAILURE_RETRY(::read(source.get(), buffer.data(), buffer.size()));
        if (count <= 0) {
            source.reset();
            return;
        }
        const auto kept = std::min<std::size_t>(count, command_.captureLimit - stream.bytes.size());
        stream.bytes.append(buffer.data(), kept);
        stream.wasTruncated = stream.wasTruncated || std::cmp_less(kept, count);
    }

    void noticeEnd() {
        if (hasEnded_) {
            return;
        }
        siginfo_t end{};
        // This fails when something else has reaped the child; a lost status is not a success.
        const bool isKnown = ::waitid(P_PID, child_, &end, WEXITED | WNOHANG | WNOWAIT) == 0;
        if (isKnown && end.si_pid == 0) {
            return;
        }
        hasEnded_ = true;
        exitNotice_.reset();
        input_.reset();
        result_.status = isKnown ? end.si_status : -1;
        if (isKnown && end.si_code != CLD_EXITED) {
            result_.ending = ProcessResult::Ending::signalled;
        }
    }

    bool terminateIfAsked() {
        if (!command_.shouldTerminate || Instant::clock::now() < nextTerminationCheck_) {
            return false;
        }
        nextTerminationCheck_ = Instant::clock::now() + terminationCheckInterval;
        const bool isAsked = command_.shouldTerminate();
        if (isAsked && !hasEnded_) {
            ::kill(child_, SIGTERM);
        }
        return isAsked;
    }

    const Command& command_;
    pid_t child_ = 0;
    bool hasEnded_ = false;
    Descriptor exitNotice_;
    Descriptor input_;
    Descriptor output_;
    Descriptor error_;
    std::string_view unwritten_;
    Instant start_ = Instant::clock::now();
    Instant nextTerminationCheck_ = start_ + terminationCheckInterval;
    ProcessResult result_;
};

Path helpersOf(const Bundle& bundle) {
    return enclosingApplication(bundle.path) / "Contents/Helpers";
}

} // namespace

LinuxProcesses::LinuxProcesses(const Bundle& bundle) : helpers_(helpersOf(bundle)) {}

ProcessResult LinuxProcesses::run(const Command& command) {
    const Command localCommand = withStandIns(command, currentHelpers());
    return ProcessRun(localCommand).finish();
}

void LinuxProcesses::launchDetached(const Path& executable, const std::vector<std::string>& arguments) {
    const pid_t child = spawn(withStandIns({executable, arguments}, currentHelpers()),
                              {.grouping = SpawnOptions::Grouping::ownSession});
    // Unreaped, a program that has ended would still look alive. The thread holds nothing, so it may outlive us.
    std::thread([child] { TEMP_FAILURE_RETRY(::waitpid(child, nullptr, 0)); }).detach();
}

bool LinuxProcesses::canRun(const Path& executable) const {
    try {
        const Command local = withStandIns({.executable = executable}, currentHelpers());
        struct stat status{};
        return ::stat(local.executable.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
               ::access(local.executable.c_str(), X_OK) == 0;
    } catch (const LaunchError&) {
        return false;
    }
}

Path LinuxProcesses::currentHelpers() const {
    SystemCalls calls;
    const FileSystem files(calls);
    if (files.isFolder(helpers_)) {
        return helpers_;
    }
    // The upgrade moves the bundle while its program runs.
    const Path moved = helpersOf(mainBundle(files));
    return files.isFolder(moved) ? moved : helpers_;
}

int LinuxProcesses::currentProcessIdentifier() const {
    return ::getpid();
}

std::optional<std::string> LinuxProcesses::environmentVariable(std::string_view name) const {
    const char* value = std::getenv(std::string(name).c_str());
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace parvex::platform
