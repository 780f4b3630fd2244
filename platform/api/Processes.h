#pragma once

#include "libs/foundation/Error.h"
#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Path.h"
#include "libs/foundation/Text.h"
#include "libs/foundation/Time.h"

#include <vector>

namespace parvex::platform {

struct Command {
    Path executable; ///< outside tools go by the product's paths, such as "/usr/bin/open"
    std::vector<std::string> arguments;
    std::optional<Path> workingFolder;
    /// Written whole and then closed; a tool that leaves early just does not get it. Without it the input is empty.
    std::optional<std::string> standardInput;
    /// The most bytes kept of each stream. The rest is read and dropped, so the tool never waits on us.
    std::size_t captureLimit = 1'048'576;
    bool mergesErrorIntoOutput = false;
    /// Asked every 0.1 s; while it says yes the tool is asked, politely, to terminate.
    std::function<bool()> shouldTerminate;
    /// After this long the tool is killed.
    std::optional<Seconds> timeout;
};

struct CapturedStream {
    std::string bytes; ///< not necessarily UTF-8
    bool wasTruncated = false;

    /// The bytes as text; empty when they are not UTF-8.
    [[nodiscard]] std::string text() const { return text::isValidUtf8(bytes) ? bytes : std::string(); }
};

/// The one shape of a finished program, for every caller.
struct ProcessResult {
    enum class Ending { exited, signalled, timedOut };

    int status = 0; ///< the exit status, or the number of the signal
    Ending ending = Ending::exited;
    CapturedStream output;
    CapturedStream error;

    /// Only a program that exited with status 0 has succeeded; one ended by a signal or its time limit has not.
    [[nodiscard]] static bool succeeded(Ending ending, int status) { return ending == Ending::exited && status == 0; }
    [[nodiscard]] bool succeeded() const { return succeeded(ending, status); }
};

/// The program could not be started.
class LaunchError : public Error {
public:
    LaunchError(const Path& executable, int errorNumber);

    int code; ///< `errno`
};

/// Runs other programs, without a shell. Any thread. Both launches throw `LaunchError`.
class Processes : public Interface {
public:
    /// Blocks until the program has ended and both streams are read.
    [[nodiscard]] virtual ProcessResult run(const Command& command) = 0;
    /// Starts a program that outlives us and inherits none of our descriptors.
    virtual void launchDetached(const Path& executable, const std::vector<std::string>& arguments) = 0;
    /// Whether running the program could start it here: what stands at its path, or in its place, is executable.
    [[nodiscard]] virtual bool canRun(const Path& executable) const = 0;

    [[nodiscard]] virtual int currentProcessIdentifier() const = 0;
    [[nodiscard]] virtual std::optional<std::string> environmentVariable(std::string_view name) const = 0;
};

} // namespace parvex::platform
