#pragma once

#include "ParvexPro/windows/ActiveWindowTracker.h"
#include "platform/api/Scheduler.h"

#include <span>

namespace parvex::windows {

/// Tells when a border would be drawn across something that lies above its window. Missing information never hides
/// the border.
class ObscuringWindowCheck {
public:
    ObscuringWindowCheck(const Desktop& desktop, const platform::Clock& clock, LocalDiagnosticLog& log)
        : desktop_(desktop), clock_(clock), log_(log) {}

    [[nodiscard]] bool isTargetObscured(const ActiveWindowSnapshot& snapshot);
    [[nodiscard]] bool isMissionControlActive() const;

private:
    [[nodiscard]] bool isObscuredByFrame(const ActiveWindowSnapshot& snapshot);
    [[nodiscard]] bool evaluateWindowsAbove(std::span<const platform::WindowDescription> windows,
                                            const ActiveWindowSnapshot& snapshot, std::string_view label,
                                            const Rect& target);
    void logThrottled(const std::string& message);

    Desktop desktop_;
    const platform::Clock& clock_;
    LocalDiagnosticLog& log_;
    Instant lastObscuredCheckDiagnosticAt_;
};

} // namespace parvex::windows
