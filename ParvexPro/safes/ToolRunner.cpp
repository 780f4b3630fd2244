#include "ParvexPro/safes/ToolRunner.h"

#include "ParvexPro/safes/CompatibleEncryptedArchiveError.h"
#include "libs/foundation/Text.h"
#include "libs/secure-archive/SecureArchiveError.h"
#include "libs/shared-core/Localization.h"

namespace parvex::safes {
namespace {

[[noreturn]] void throwProcessFailed(const platform::Command& command, const ProcessCaptureResult& result) {
    throw CompatibleEncryptedArchiveError(CompatibleEncryptedArchiveError::Case::processFailed, command.executable,
                                          processFailureDetails(result));
}

} // namespace

ProcessCaptureResult ProcessCaptureResult::from(const platform::ProcessResult& result) {
    return {.terminationStatus = result.status,
            .standardOutput = result.output.text(),
            .standardOutputWasTruncated = result.output.wasTruncated,
            .standardError = result.error.text(),
            .standardErrorWasTruncated = result.error.wasTruncated,
            .ending = result.ending};
}

std::string processFailureDetails(const ProcessCaptureResult& result) {
    std::vector<std::string> lines;
    for (const std::string* text : {&result.standardError, &result.standardOutput}) {
        if (!text::isBlank(*text)) {
            lines.emplace_back(text::trimmed(*text));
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
    const platform::ProcessResult result = processes_.run(command);
    if (cancellationCheck_ && cancellationCheck_()) {
        throw SecureArchiveError(SecureArchiveError::Case::cancelled);
    }
    return ProcessCaptureResult::from(result);
}

void ToolRunner::run(const platform::Command& command) const {
    if (const ProcessCaptureResult result = runCapturedProcess(command); !result.succeeded()) {
        throwProcessFailed(command, result);
    }
}

std::string ToolRunner::outputOf(const platform::Command& command) const {
    ProcessCaptureResult result = runCapturedProcess(command);
    if (!result.succeeded() || result.standardOutputWasTruncated) {
        throwProcessFailed(command, result);
    }
    return std::move(result.standardOutput);
}

} // namespace parvex::safes
