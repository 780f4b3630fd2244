#include "tests/support/ChildProcess.h"

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/SystemCalls.h"
#include "tests/support/WaitUntil.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace parvex::test {
namespace {

constexpr int notStartedStatus = 127;
constexpr int signalledStatusBase = 128;
constexpr Seconds timeToQuit = 5s;

std::vector<std::string> environmentWith(const Environment& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!changes.contains(text.substr(0, text.find('=')))) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : changes) {
        if (value) {
            entries.push_back(name + "=" + *value);
        }
    }
    return entries;
}

std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

/// Between `fork` and `exec`, where nothing may allocate.
[[noreturn]] void becomeChild(int parent, int input, int output, char* const* arguments, char* const* environment) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == parent) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        execvpe(arguments[0], arguments, environment);
    }
    _exit(notStartedStatus);
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const Options& options)
    : logFile_(options.logFile) {
    const int input = checkedCall(memfd_create("input", MFD_CLOEXEC), "memfd_create");
    const ScopeExit closeInput([input] { close(input); });
    checkedCall(static_cast<int>(pwrite(input, options.standardInput.data(), options.standardInput.size(), 0)),
                "pwrite");

    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC;
    const int output = checkedCall(open(logFile_.value_or("/dev/null").c_str(), flags, 0600), "open");
    const ScopeExit closeOutput([output] { close(output); });

    const auto environment = environmentWith(options.environment);
    const auto argumentPointers = pointersTo(arguments);
    const auto environmentPointers = pointersTo(environment);
    const int parent = getpid();
    identifier_ = checkedCall(fork(), "fork");
    if (identifier_ == 0) {
        becomeChild(parent, input, output, argumentPointers.data(), environmentPointers.data());
    }
}

ChildProcess::ChildProcess(int adoptedIdentifier) : identifier_(adoptedIdentifier) {
    if (siginfo_t state{}; waitid(P_PID, static_cast<id_t>(identifier_), &state, WEXITED | WNOHANG | WNOWAIT) != 0) {
        throw std::system_error(errno, std::generic_category(), fmt::format("Process {} is no child", identifier_));
    }
}

ChildProcess::~ChildProcess() {
    signal(SIGTERM);
    if (!wait(timeToQuit)) {
        signal(SIGKILL);
        wait();
    }
}

bool ChildProcess::isRunning() {
    if (int status = 0; !status_ && waitpid(identifier_, &status, WNOHANG) == identifier_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : signalledStatusBase + WTERMSIG(status);
    }
    return !status_;
}

void ChildProcess::signal(int number) {
    if (isRunning()) {
        kill(identifier_, number);
    }
}

std::optional<int> ChildProcess::wait(Seconds limit) {
    return waitUntil([this] { return !isRunning(); }, limit) ? status_ : std::nullopt;
}

std::string ChildProcess::log() const {
    std::ostringstream contents;
    if (logFile_) {
        contents << std::ifstream(*logFile_).rdbuf();
    }
    return contents.str();
}

} // namespace parvex::test
