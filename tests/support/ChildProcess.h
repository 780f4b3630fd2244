#pragma once

#include "libs/foundation/Path.h"
#include "libs/foundation/Time.h"

#include <map>
#include <optional>
#include <vector>

namespace parvex::test {

/// Changes to the test's own environment; a variable without a value is removed.
using Environment = std::map<std::string, std::optional<std::string>>;

/// A real program started by a test. It is ended with this object, and killed when the thread that started it dies.
class ChildProcess {
public:
    struct Options {
        Environment environment;
        std::optional<Path> logFile; ///< takes both output streams; without it they are dropped
        std::string standardInput;
    };

    /// The first argument is the program, looked up in PATH. One that cannot be started ends with status 127.
    explicit ChildProcess(const std::vector<std::string>& arguments, const Options& options = {});
    /// A child that this process did not start itself, such as an orphan taken in by a subreaper.
    explicit ChildProcess(int adoptedIdentifier);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    [[nodiscard]] int identifier() const { return identifier_; }
    [[nodiscard]] bool isRunning();
    /// Does nothing once the child has been seen to end, when its identifier may be another's.
    void signal(int number);
    /// The exit status, or 128 plus the number of the signal; nothing when it still runs after the limit.
    std::optional<int> wait(Seconds limit = 60s);
    /// What the log file holds so far.
    [[nodiscard]] std::string log() const;

private:
    int identifier_ = 0;
    std::optional<int> status_;
    std::optional<Path> logFile_;
};

} // namespace parvex::test
