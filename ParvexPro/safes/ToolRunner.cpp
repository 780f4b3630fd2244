#include "ParvexPro/safes/ToolRunner.h"

#include "ParvexPro/safes/CompatibleEncryptedArchiveError.h"
#include "libs/foundation/Text.h"
#include "libs/secure-archive/SecureArchiveError.h"
#include "libs/shared-core/Localization.h"

namespace parvex::safes {
namespace {

std::string decoded(std::string bytes) {
    return text::isValidUtf8(bytes) ? std::move(bytes) : std::string();
}

[[noreturn]] void throwProcessFailed(const platform::Command& command, const ProcessCaptureResult& result) {
    throw CompatibleEncryptedArchiveError(CompatibleEncryptedArchiveError::Case::processFailed, command.executable,
                                          processFailureDetails(result));
}

} // namespace

std::string processFailureDetails(const ProcessCaptureResult& result) {
    std::vector<std::string> lines;
    for (const std::string_view stream : {text::trimmed(result.standardError), text::trimmed(result.standardOutput)}) {
        if (!stream.empty()) {
            lines.emplace_back(stream);
        }
    }
    if (result.standardOutputWasTruncated || result.standardErrorWasTruncated) {
        lines.push_back(localizedString("Process output was truncated."));
    }
    return lines.empty() ? localizedString("The helper tool failed.") : text::joined(lines, "\n");
}

ToolRunner::ToolRunner(platform::Processes& processes, CancellationCheck cancellationCheck)
    : processes_(processes), cancellationCheck_(std::move(cancellationCheck)) {}

ProcessCaptureResult ToolRunner::runCapturedProcess(platform::Command command) const {
    command.shouldTerminate = cancellationCheck_;
    platform::ProcessResult result = processes_.run(command);
    if (cancellationCheck_ && cancellationCheck_()) {
        throw SecureArchiveError(SecureArchiveError::Case::cancelled);
    }
    return {.terminationStatus = result.status,
            .standardOutput = decoded(std::move(result.output.bytes)),
            .standardOutputWasTruncated = result.output.wasTruncated,
            .standardError = decoded(std::move(result.error.bytes)),
            .standardErrorWasTruncated = result.error.wasTruncated};
}

void ToolRunner::run(const platform::Command& command) const {
    if (const ProcessCaptureResult result = runCapturedProcess(command); result.terminationStatus != 0) {
        throwProcessFailed(command, result);
    }
}

std::string ToolRunner::outputOf(const platform::Command& command) const {
    ProcessCaptureResult result = runCapturedProcess(command);
    if (result.terminationStatus != 0 || result.standardOutputWasTruncated) {
        throwProcessFailed(command, result);
    }
    return std::move(result.standardOutput);
}

} // namespace parvex::safes
