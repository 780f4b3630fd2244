#pragma once

#include "platform/api/Processes.h"

#include <cstdint>
#include <functional>

namespace parvex::safes {

/// Whether the user has asked to cancel. Empty for work that cannot be cancelled.
using CancellationCheck = std::function<bool()>;

/// One run of a tool. A stream that is not UTF-8 reads as empty.
struct ProcessCaptureResult {
    std::int32_t terminationStatus = 0; ///< the exit status, or the number of the signal
    std::string standardOutput;
    bool standardOutputWasTruncated = false;
    std::string standardError;
    bool standardErrorWasTruncated = false;
    platform::ProcessResult::Ending ending = platform::ProcessResult::Ending::exited;

    [[nodiscard]] static ProcessCaptureResult from(const platform::ProcessResult& result);

    /// A tool ended by a signal or by its time limit has not succeeded, whatever its status.
    [[nodiscard]] bool succeeded() const { return platform::ProcessResult::succeeded(ending, terminationStatus); }
};

/// What the tool said, for the user; never empty.
[[nodiscard]] std::string processFailureDetails(const ProcessCaptureResult& result);

/// Runs the outside tools of one operation, and blocks meanwhile. A password goes only into `standardInput`.
class ToolRunner {
public:
    ToolRunner(platform::Processes& processes, CancellationCheck cancellationCheck);

    /// For clean-up that must happen even after the user has cancelled.
    [[nodiscard]] ToolRunner withoutCancellation() const { return {processes_, nullptr}; }

    /// Throws `LaunchError`, and `cancelled` whatever the tool's status was.
    [[nodiscard]] ProcessCaptureResult runCapturedProcess(platform::Command command) const;
    /// Also throws `processFailed` unless the tool exited with status 0.
    void run(const platform::Command& command) const;
    /// The same, and also when the output is not whole.
    [[nodiscard]] std::string outputOf(const platform::Command& command) const;

private:
    platform::Processes& processes_;
    CancellationCheck cancellationCheck_;
};

} // namespace parvex::safes
