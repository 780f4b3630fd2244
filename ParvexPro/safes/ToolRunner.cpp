#include "ParvexPro/safes/ToolRunner.h"

#include "ParvexPro/safes/CompatibleEncryptedArchiveError.h"
#include "libs/foundation/Text.h"
#include "libs/secure-archive/SecureArchiveError.h"
#include "libs/shared-core/Localization.h"

namespace parvex::safes {
namespace {

using platform::CapturedStream;

[[noreturn]] void throwProcessFailed(const platform::Command& command, const ProcessCaptureResult& result) {
    throw CompatibleEncryptedArchiveError(CompatibleEncryptedArchiveError::Case::processFailed, command.executable,
                                          processFailureDetails(result));
}

} // namespace

std::string processFailureDetails(const ProcessCaptureResult& result) {
    std::vector<std::string> lines;
    for (const CapturedStream* stream : {&result.error, &result.output}) {
        if (const std::string text = stream->text(); !text::isBlank(text)) {
            lines.emplace_back(text::trimmed(text));
        }
    }
    if (result.output.wasTruncated || result.error.wasTruncated) {
        lines.push_back(localizedString("Process output was truncated."));
    }
    return lines.empty() ? localizedString("The helper tool failed.") : text::joined(lines, "\n");
}

ToolRunner::ToolRunner(platform::Processes& processes, CancellationCheck cancellationCheck)
    : processes_(processes), cancellationCheck_(std::move(cancellationCheck)) {}

ProcessCaptureResult ToolRunner::runCapturedProcess(platform::Command command) const {
    command.shouldTerminate = cancellationCheck_;
    ProcessCaptureResult result = processes_.run(command);
    if (cancellationCheck_ && cancellationCheck_()) {
        throw SecureArchiveError(SecureArchiveError::Case::cancelled);
    }
    return result;
}

void ToolRunner::run(const platform::Command& command) const {
    if (const ProcessCaptureResult result = runCapturedProcess(command); !result.succeeded()) {
        throwProcessFailed(command, result);
    }
}

std::string ToolRunner::outputOf(const platform::Command& command) const {
    const ProcessCaptureResult result = runCapturedProcess(command);
    if (!result.succeeded() || result.output.wasTruncated) {
        throwProcessFailed(command, result);
    }
    return result.output.text();
}

} // namespace parvex::safes
