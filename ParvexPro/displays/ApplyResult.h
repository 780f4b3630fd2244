#pragma once

#include "libs/foundation/Enum.h"

namespace parvex::displays {

/// How one pass of the blackout ended.
enum class ApplyResult { blackedOut, waitingForMirroring, skipped, failed };

constexpr auto rawValues(ApplyResult) {
    return std::to_array<RawValue<ApplyResult>>({
        {ApplyResult::blackedOut, "blackedOut"},
        {ApplyResult::waitingForMirroring, "waitingForMirroring"},
        {ApplyResult::skipped, "skipped"},
        {ApplyResult::failed, "failed"},
    });
}

} // namespace parvex::displays
