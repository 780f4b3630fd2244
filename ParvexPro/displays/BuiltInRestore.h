#pragma once

#include "ParvexPro/displays/DisplayContext.h"
#include "libs/foundation/Enum.h"

namespace parvex::displays {

enum class SafetyRestoreOutcome { restored, notNeeded, failed };

constexpr auto rawValues(SafetyRestoreOutcome) {
    return std::to_array<RawValue<SafetyRestoreOutcome>>({
        {SafetyRestoreOutcome::restored, "restored"},
        {SafetyRestoreOutcome::notNeeded, "notNeeded"},
        {SafetyRestoreOutcome::failed, "failed"},
    });
}

/// Gives the built-in display its light back. A caller that wants it to stay lit cancels the pending retries first.
class BuiltInRestore {
public:
    enum class WhileMirrored { stayDark, restore };
    enum class When { needed, always };

    explicit BuiltInRestore(DisplayContext& context) : context_(context) {}

    /// For what the system does. It acts only on a display that we hold dark or that reads as dark, and may block
    /// for a moment.
    SafetyRestoreOutcome safetyRestore(std::string_view reason, WhileMirrored whileMirrored = WhileMirrored::stayDark);
    /// The same once mirroring is over, which the status lines then say unless it failed.
    SafetyRestoreOutcome restoreAfterMirroring(std::string_view reason);

    /// For what the user does, whether or not the display mirrors.
    void restoreNow(std::string_view reason, When when);

private:
    struct Attempt {
        BrightnessWriteResult write;
        BrightnessReadResult after;
        bool succeeded = false;
    };

    /// Returns what the log says of it.
    std::string raiseToFloor(DisplayId display, const BrightnessReadResult& before);
    Attempt light(DisplayId display, std::string_view reason);

    DisplayContext& context_;
};

} // namespace parvex::displays
