#include "tests/support/FaultySystemCalls.h"

#include "libs/foundation/Error.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace parvex::test {

std::string FaultySystemCalls::wholePath(Target target) const {
    std::error_code ignored;
    Path base;
    if (const auto named = namesOfUnnamedFiles_.find(target.descriptor); named != namesOfUnnamedFiles_.end()) {
        base = named->second;
    } else if (target.descriptor >= 0) {
        base = std::filesystem::read_symlink(fmt::format("/proc/self/fd/{}", target.descriptor), ignored);
    }
    return target.path == nullptr || *target.path == '\0' ? base : base / target.path;
}

void FaultySystemCalls::name(int descriptor, int folder, const char* path) {
    const std::scoped_lock guard(mutex_);
    if (wholePath({descriptor, nullptr}).ends_with(" (deleted)")) {
        namesOfUnnamedFiles_[descriptor] = wholePath({folder, path});
    }
}

void FaultySystemCalls::fail(Fault fault) {
    const std::scoped_lock guard(mutex_);
    faults_.push_back(std::move(fault));
}

void FaultySystemCalls::fail(std::string call, int code) {
    fail({.call = std::move(call), .code = code});
}

void FaultySystemCalls::failNth(std::size_t number, int code) {
    fail({.code = code, .skip = number - 1, .times = 1});
}

void FaultySystemCalls::reset() {
    const std::scoped_lock guard(mutex_);
    faults_.clear();
    calls_.clear();
    failedCalls_.clear();
}

std::size_t FaultySystemCalls::callCount() const {
    return calls().size();
}

std::size_t FaultySystemCalls::callCount(std::string_view call) const {
    return std::ranges::count(calls(), call);
}

std::vector<std::string_view> FaultySystemCalls::calls() const {
    const std::scoped_lock guard(mutex_);
    return calls_;
}

std::vector<std::string> FaultySystemCalls::failedCalls() const {
    const std::scoped_lock guard(mutex_);
    return failedCalls_;
}

std::optional<Fault> FaultySystemCalls::faultFor(std::string_view call, Target target, Target source) {
    const auto concerns = [&](const Fault& fault) {
        const auto isOn = [&](Target item) { return wholePath(item).find(fault.path) != std::string::npos; };
        return (fault.call.empty() || fault.call == call) && (fault.path.empty() || isOn(target) || isOn(source));
    };
    const std::scoped_lock guard(mutex_);
    calls_.push_back(call);
    for (Fault& fault : faults_) {
        if (fault.times == 0 || !concerns(fault)) {
            continue;
        }
        if (fault.skip > 0) {
            --fault.skip;
            continue;
        }
        if (fault.times) {
            --*fault.times;
        }
        if (fault.code != 0) {
            failedCalls_.push_back(fmt::format("{} {}", call, wholePath(target)));
        }
        return fault;
    }
    return std::nullopt;
}

bool FaultySystemCalls::fails(std::string_view call, Target target, Target source) {
    const auto fault = faultFor(call, target, source);
    if (fault && fault->action) {
        fault->action();
    }
    if (!fault || fault->code == 0) {
        return false;
    }
    errno = fault->code;
    return true;
}

int FaultySystemCalls::openAt(int folder, const char* path, int flags, mode_t mode) {
    if (fails("openAt", {folder, path})) {
        return -1;
    }
    if ((flags & O_TMPFILE) == O_TMPFILE && refusesUnnamedFiles_) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return SystemCalls::openAt(folder, path, flags, mode);
}

int FaultySystemCalls::close(int descriptor) {
    const bool fails = this->fails("close", {descriptor});
    {
        const std::scoped_lock guard(mutex_);
        namesOfUnnamedFiles_.erase(descriptor);
    }
    if (!fails) {
        return SystemCalls::close(descriptor);
    }
    // The kernel lets go of a descriptor even when it reports an error.
    const int code = errno;
    SystemCalls::close(descriptor);
    errno = code;
    return -1;
}

int FaultySystemCalls::duplicate(int descriptor) {
    if (fails("duplicate", {descriptor})) {
        return -1;
    }
    const int duplicate = SystemCalls::duplicate(descriptor);
    const std::scoped_lock guard(mutex_);
    if (const auto named = namesOfUnnamedFiles_.find(descriptor);
        duplicate >= 0 && named != namesOfUnnamedFiles_.end()) {
        namesOfUnnamedFiles_[duplicate] = named->second;
    }
    return duplicate;
}

ssize_t FaultySystemCalls::read(int descriptor, void* buffer, size_t count) {
    return fails("read", {descriptor}) ? -1 : SystemCalls::read(descriptor, buffer, count);
}

ssize_t FaultySystemCalls::write(int descriptor, const void* buffer, size_t count) {
    return fails("write", {descriptor}) ? -1 : SystemCalls::write(descriptor, buffer, count);
}

off_t FaultySystemCalls::seek(int descriptor, off_t offset, int whence) {
    return fails("seek", {descriptor}) ? -1 : SystemCalls::seek(descriptor, offset, whence);
}

int FaultySystemCalls::truncate(int descriptor, off_t size) {
    return fails("truncate", {descriptor}) ? -1 : SystemCalls::truncate(descriptor, size);
}

int FaultySystemCalls::sync(int descriptor) {
    return fails("sync", {descriptor}) ? -1 : SystemCalls::sync(descriptor);
}

int FaultySystemCalls::syncVolume(int descriptor) {
    return fails("syncVolume", {descriptor}) ? -1 : SystemCalls::syncVolume(descriptor);
}

int FaultySystemCalls::startWriteback(int descriptor) {
    return fails("startWriteback", {descriptor}) ? -1 : SystemCalls::startWriteback(descriptor);
}

int FaultySystemCalls::statusAt(int folder, const char* path, struct stat* status, int flags) {
    return fails("statusAt", {folder, path}) ? -1 : SystemCalls::statusAt(folder, path, status, flags);
}

ssize_t FaultySystemCalls::readFolder(int descriptor, void* buffer, size_t count) {
    return fails("readFolder", {descriptor}) ? -1 : SystemCalls::readFolder(descriptor, buffer, count);
}

ssize_t FaultySystemCalls::readLinkAt(int folder, const char* path, char* buffer, size_t count) {
    return fails("readLinkAt", {folder, path}) ? -1 : SystemCalls::readLinkAt(folder, path, buffer, count);
}

int FaultySystemCalls::makeLinkAt(const char* target, int folder, const char* path) {
    return fails("makeLinkAt", {folder, path}) ? -1 : SystemCalls::makeLinkAt(target, folder, path);
}

int FaultySystemCalls::makeFolderAt(int folder, const char* path, mode_t mode) {
    return fails("makeFolderAt", {folder, path}) ? -1 : SystemCalls::makeFolderAt(folder, path, mode);
}

int FaultySystemCalls::renameAt(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    if (fails("renameAt", {toFolder, to}, {fromFolder, from})) {
        return -1;
    }
    if ((flags & RENAME_EXCHANGE) != 0 && refusesExchange_) {
        errno = EINVAL;
        return -1;
    }
    return SystemCalls::renameAt(fromFolder, from, toFolder, to, flags);
}

int FaultySystemCalls::linkAt(int descriptor, int folder, const char* path) {
    if (fails("linkAt", {folder, path}, {descriptor, nullptr})) {
        return -1;
    }
    const int result = SystemCalls::linkAt(descriptor, folder, path);
    if (result == 0) {
        name(descriptor, folder, path);
    }
    return result;
}

int FaultySystemCalls::unlinkAt(int folder, const char* path, int flags) {
    return fails("unlinkAt", {folder, path}) ? -1 : SystemCalls::unlinkAt(folder, path, flags);
}

int FaultySystemCalls::changeMode(int descriptor, mode_t mode) {
    return fails("changeMode", {descriptor}) ? -1 : SystemCalls::changeMode(descriptor, mode);
}

int FaultySystemCalls::changeTimesAt(int folder, const char* path, const timespec* accessAndModification, int flags) {
    return fails("changeTimesAt", {folder, path})
               ? -1
               : SystemCalls::changeTimesAt(folder, path, accessAndModification, flags);
}

int FaultySystemCalls::lock(int descriptor, int operation) {
    return fails("lock", {descriptor}) ? -1 : SystemCalls::lock(descriptor, operation);
}

int FaultySystemCalls::mountOf(int folder, const char* path, std::uint64_t* mount) {
    return fails("mountOf", {folder, path}) ? -1 : SystemCalls::mountOf(folder, path, mount);
}

bool FailingRun::attempt(FaultySystemCalls& calls, const std::function<void()>& operation) {
    calls.reset();
    calls.failNth(callNumber_, code_);
    const ScopeExit finish([&] {
        if (const auto failed = calls.failedCalls(); !failed.empty()) {
            trace_ = std::make_shared<testing::ScopedTrace>(__FILE__, __LINE__,
                                                            fmt::format("call {} failed: {}", callNumber_, failed[0]));
        }
        calls.reset();
    });
    try {
        operation();
        return true;
    } catch (const Error& error) {
        EXPECT_FALSE(calls.failedCalls().empty()) << "It failed without an injected fault: " << error.what();
        return false;
    }
}

void forEveryFailure(const std::function<void(FailingRun&)>& round, int code) {
    for (std::size_t callNumber = 1; !testing::Test::HasFailure(); ++callNumber) {
        FailingRun run(callNumber, code);
        round(run);
        if (!run.didInjectFailure()) {
            EXPECT_GT(callNumber, 1) << "The operation made no system call that could fail.";
            return;
        }
    }
}

} // namespace parvex::test

namespace parvex::test {

namespace {

/// A child that is stuck fails the round instead of the whole run.
constexpr unsigned longestChildSeconds = 60;

/// The child's end: 0 when it got through, the signal that ended it otherwise, -1 when it failed without one.
int runKilledAt(FaultySystemCalls& calls, std::size_t callNumber, const std::function<void()>& operation) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(longestChildSeconds);
        calls.reset();
        calls.fail({.code = 0, .skip = callNumber - 1, .times = 1, .action = [] { ::kill(::getpid(), SIGKILL); }});
        try {
            operation();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "The operation failed: %s\n", error.what());
            ::_exit(1);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    EXPECT_GT(child, 0) << "fork failed";
    int status = 0;
    TEMP_FAILURE_RETRY(::waitpid(child, &status, 0));
    if (WIFSIGNALED(status)) {
        return WTERMSIG(status);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

} // namespace

std::size_t forEveryCrash(FaultySystemCalls& calls, const std::function<void()>& prepare,
                          const std::function<void()>& operation, const std::function<void(const CrashRun&)>& check,
                          CrashShare share) {
    std::size_t killPoints = 0;
    for (std::size_t callNumber = 1 + share.index; !testing::Test::HasFailure(); callNumber += share.count) {
        calls.reset();
        prepare();
        const int ending = runKilledAt(calls, callNumber, operation);
        const testing::ScopedTrace trace(__FILE__, __LINE__, fmt::format("killed at call {}", callNumber));
        if (ending != 0 && ending != SIGKILL) {
            ADD_FAILURE() << (ending < 0 ? "The operation failed without a crash" : "The operation ended by signal ")
                          << (ending > 0 ? std::to_string(ending) : "");
            return callNumber;
        }
        check({.callNumber = callNumber, .wasKilled = ending == SIGKILL});
        if (ending == 0) {
            EXPECT_GT(callNumber, 1) << "The operation made no system call that a crash could cut short.";
            return killPoints;
        }
        ++killPoints;
    }
    return killPoints;
}

} // namespace parvex::test
