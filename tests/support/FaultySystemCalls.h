#pragma once

#include "libs/foundation/Path.h"
#include "libs/foundation/SystemCalls.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace parvex::test {

/// Which calls fail, and how: `calls.fail({.call = "renameAt", .path = "index.json", .code = ENOSPC})`.
struct Fault {
    std::string call; ///< a method of `SystemCalls`; empty for any
    std::string path; ///< a piece of the whole path (either one of a rename), also behind a descriptor; empty for any
    int code = EIO;   ///< 0 lets the call go ahead
    std::size_t skip = 0;             ///< matching calls that go through first
    std::optional<std::size_t> times; ///< how many fail after those; all when absent
    std::function<void()> action;     ///< runs just before each of them, to stage a race
};

/// The real system calls, counted, and failing on request. Any thread.
class FaultySystemCalls final : public SystemCalls {
public:
    void fail(Fault fault);
    /// Every call of that name from now on.
    void fail(std::string call, int code);
    /// Just the Nth call from now, counted from 1.
    void failNth(std::size_t number, int code = EIO);
    /// Ends all faults and starts the counts again.
    void reset();
    /// Like a volume that cannot exchange two names, from now on; `reset` leaves it.
    void refuseExchange(bool refuses) { refusesExchange_ = refuses; }
    /// Like a volume that makes no file without a name (O_TMPFILE), from now on; `reset` leaves it.
    void refuseUnnamedFiles(bool refuses) { refusesUnnamedFiles_ = refuses; }

    [[nodiscard]] std::size_t callCount() const;
    [[nodiscard]] std::size_t callCount(std::string_view call) const;
    /// The names of the calls so far, in order.
    [[nodiscard]] std::vector<std::string_view> calls() const;
    /// The calls that were made to fail, as "name path".
    [[nodiscard]] std::vector<std::string> failedCalls() const;

    int openAt(int folder, const char* path, int flags, mode_t mode) override;
    int close(int descriptor) override;
    int duplicate(int descriptor) override;
    ssize_t read(int descriptor, void* buffer, size_t count) override;
    ssize_t write(int descriptor, const void* buffer, size_t count) override;
    off_t seek(int descriptor, off_t offset, int whence) override;
    int truncate(int descriptor, off_t size) override;
    int sync(int descriptor) override;
    int syncVolume(int descriptor) override;
    int startWriteback(int descriptor) override;
    int statusAt(int folder, const char* path, struct stat* status, int flags) override;
    ssize_t readFolder(int descriptor, void* buffer, size_t count) override;
    ssize_t readLinkAt(int folder, const char* path, char* buffer, size_t count) override;
    int makeLinkAt(const char* target, int folder, const char* path) override;
    int makeFolderAt(int folder, const char* path, mode_t mode) override;
    int renameAt(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) override;
    int linkAt(int descriptor, int folder, const char* path) override;
    int unlinkAt(int folder, const char* path, int flags) override;
    int changeMode(int descriptor, mode_t mode) override;
    int changeTimesAt(int folder, const char* path, const timespec* accessAndModification, int flags) override;
    int lock(int descriptor, int operation) override;
    int mountOf(int folder, const char* path, std::uint64_t* mount) override;

private:
    /// A descriptor, or a path relative to one.
    struct Target {
        int descriptor;
        const char* path;
    };

    [[nodiscard]] std::string wholePath(Target target) const;
    /// Remembers the name that a file made without one takes, by which the system never shows its descriptor.
    void name(int descriptor, int folder, const char* path);

    /// Counts the call; when it is to fail, sets `errno`.
    [[nodiscard]] bool fails(std::string_view call, Target target, Target source = {-1, nullptr});
    [[nodiscard]] std::optional<Fault> faultFor(std::string_view call, Target target, Target source);

    mutable std::mutex mutex_;
    std::vector<Fault> faults_;
    std::vector<std::string_view> calls_;
    std::vector<std::string> failedCalls_;
    std::map<int, std::string> namesOfUnnamedFiles_;
    std::atomic<bool> refusesExchange_ = false;
    std::atomic<bool> refusesUnnamedFiles_ = false;
};

/// One round of `forEveryFailure`.
class FailingRun {
public:
    FailingRun(std::size_t callNumber, int code) : callNumber_(callNumber), code_(code) {}

    /// Runs the operation with this round's call failing, and tells whether it returned rather than threw an `Error`.
    /// Afterwards all calls work again.
    bool attempt(FaultySystemCalls& calls, const std::function<void()>& operation);

    /// False in the last round, whose operation ends before it gets to the failing call.
    [[nodiscard]] bool didInjectFailure() const { return trace_ != nullptr; }

private:
    std::size_t callNumber_;
    int code_;
    std::shared_ptr<void> trace_; ///< names the failed call in the messages of the checks that follow
};

/// Fails the first system call of an operation, then the second, and so on, until it gets through untouched:
///
///     forEveryFailure([](FailingRun& run) {
///         SimulatedMachine machine;
///         ... the old state ...
///         const bool succeeded = run.attempt(machine.systemCalls, [&] { store.save(); });
///         ... expect the old state or the new one ...
///     });
void forEveryFailure(const std::function<void(FailingRun&)>& round, int code = EIO);

/// One round of `forEveryCrash`: the operation's process was killed just before its system call of that number, or
/// not at all in the last round, which gets through.
struct CrashRun {
    std::size_t callNumber = 0;
    bool wasKilled = false;
};

/// The kill points that one test takes of a long loop, so that several tests can share it and run at once: those whose
/// call numbers leave `index` over `count`, and the round that gets through.
struct CrashShare {
    std::size_t index = 0;
    std::size_t count = 1;
};

/// How many shares a long kill loop is taken in, one test each, so that they run at once and none of them comes near
/// the time limit of a test on a busy machine under the sanitizers:
///
///     TEST_P(Kills, ...) { forEveryCrash(..., crashShare(GetParam())); }
///     INSTANTIATE_TEST_SUITE_P(Shares, Kills, testing::Range<std::size_t>(0, crashShares));
inline constexpr std::size_t crashShares = 8;

[[nodiscard]] inline CrashShare crashShare(std::size_t index) {
    return {.index = index, .count = crashShares};
}

/// What a power cut or `kill -9` can leave, as SQLite tests its journal. Each round lays the old state on the disk,
/// runs the operation in a child process that is killed (SIGKILL) at its first system call through `calls`, then at
/// its second, and so on, until a run meets no kill; after each, `check` sees the disk as the next start leaves it.
/// Returns the number of kill points that the share took.
std::size_t forEveryCrash(FaultySystemCalls& calls, const std::function<void()>& prepare,
                          const std::function<void()>& operation, const std::function<void(const CrashRun&)>& check,
                          CrashShare share = {});

} // namespace parvex::test
