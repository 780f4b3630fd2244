#include "platform/linux/core/Spawn.h"

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace parvex::platform {

namespace {

/// A NUL would silently cut a word short.
char* word(const Command& command, const std::string& text) {
    if (text.find('\0') != std::string::npos) {
        throw LaunchError(command.executable, EINVAL);
    }
    return const_cast<char*>(text.c_str());
}

/// Tells the parent why the child could not become the program, and ends the child.
[[noreturn]] void failInChild(int report) {
    const int errorNumber = errno;
    TEMP_FAILURE_RETRY(::write(report, &errorNumber, sizeof errorNumber));
    ::_exit(127);
}

/// A process started without some of its standard streams hands out their places to the next descriptors it opens,
/// where one would be overwritten before its turn. Its copy above the streams, which closes on exec, is not.
int aboveStreams(int descriptor, int report) {
    if (descriptor < 0 || descriptor > STDERR_FILENO) {
        return descriptor;
    }
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (copy < 0) {
        failInChild(report);
    }
    return copy;
}

/// Between fork and exec, in a child of a threaded process that shares its memory: only calls that are safe there,
/// and nothing that the parent would see changed. Reports the error of the step that failed through `report`, which
/// closes on exec.
[[noreturn]] void becomeChild(const std::vector<char*>& words, const char* workingFolder, const SpawnOptions& options,
                              pid_t parent, int report) {
    struct sigaction byDefault{};
    byDefault.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) {
        ::sigaction(number, &byDefault, nullptr);
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if ((options.grouping == SpawnOptions::Grouping::ownGroup && ::setpgid(0, 0) != 0) ||
        (options.grouping == SpawnOptions::Grouping::ownSession && ::setsid() < 0)) {
        failInChild(report);
    }
    if (options.endsWithParent) {
        // Set only now, the signal would not come for a parent that is gone already.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
            failInChild(report);
        }
        if (::getppid() != parent) {
            ::_exit(127);
        }
    }
    report = aboveStreams(report, report);
    const std::array sources{aboveStreams(options.input, report), aboveStreams(options.output, report),
                             aboveStreams(options.error, report)};
    for (int stream = STDIN_FILENO; const int source : sources) {
        const int from = source >= 0 ? source : ::open("/dev/null", O_RDWR);
        // /dev/null may open in the free place itself.
        if (from < 0 || (from != stream && ::dup2(from, stream) < 0)) {
            failInChild(report);
        }
        if (source < 0 && from != stream) {
            ::close(from);
        }
        ++stream;
    }
    ::syscall(SYS_close_range, STDERR_FILENO + 1, report - 1, 0);
    ::syscall(SYS_close_range, report + 1, ~0U, 0);
    if (workingFolder && ::chdir(workingFolder) != 0) {
        failInChild(report);
    }
    ::execve(words.front(), words.data(), environ);
    failInChild(report);
}

/// The child shares our memory until it runs the program: a copy of the whole process would take its time, and every
/// page that we write afterwards would fault once. No handler of ours may run in the child meanwhile, so signals wait
/// until it has reset them.
pid_t forkAndExec(const Command& command, const std::vector<char*>& words, const SpawnOptions& options) {
    const char* workingFolder = command.workingFolder ? word(command, command.workingFolder->native()) : nullptr;
    std::array<int, 2> report{};
    if (::pipe2(report.data(), O_CLOEXEC) != 0) {
        throw LaunchError(command.executable, errno);
    }
    const pid_t parent = ::getpid();
    sigset_t all;
    sigset_t former;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &former);
    // The child calls only what is safe before exec (`becomeChild`), and this thread is held until it has run the
    // program or ended.
    const pid_t child = ::vfork(); // NOLINT(bugprone-unsafe-functions)
    if (child == 0) {
        becomeChild(words, workingFolder, options, parent, report[1]);
    }
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &former, nullptr);
    ::close(report[1]);
    int errorNumber = 0;
    const ssize_t count = child < 0 ? 0 : TEMP_FAILURE_RETRY(::read(report[0], &errorNumber, sizeof errorNumber));
    ::close(report[0]);
    if (child < 0) {
        throw LaunchError(command.executable, forkError);
    }
    if (count == sizeof errorNumber) {
        TEMP_FAILURE_RETRY(::waitpid(child, nullptr, 0));
        throw LaunchError(command.executable, errorNumber);
    }
    return child;
}

} // namespace

pid_t spawn(const Command& command, const SpawnOptions& options) {
    std::vector<char*> words{word(command, command.executable.native())};
    for (const std::string& argument : command.arguments) {
        words.push_back(word(command, argument));
    }
    words.push_back(nullptr);
    return forkAndExec(command, words, options);
}

} // namespace parvex::platform
