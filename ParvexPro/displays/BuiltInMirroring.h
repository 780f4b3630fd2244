#pragma once

#include "ParvexPro/displays/BlackoutRetries.h"
#include "platform/api/Defaults.h"

namespace parvex::displays {

/// Switches the built-in display's mirroring, and remembers the user's wish and the display that it was for. After a
/// switch the system is left alone for a moment: the transition.
class BuiltInMirroring {
public:
    enum class Preference { save, leave };

    BuiltInMirroring(DisplayContext& context, platform::Displays& displays, platform::Defaults& defaults,
                     BlackoutRetries& retries, BuiltInRestore& restore)
        : context_(context), displays_(displays), defaults_(defaults), retries_(retries), restore_(restore) {}

    /// Takes over the mirroring that is in force, whoever set it up.
    void adopt(const DisplaySnapshot& snapshot);
    void applyStoredMirroringPreference(std::string_view reason);
    /// Ignored during a transition.
    void toggleBuiltInMirroring(bool desired, Preference preference);

    [[nodiscard]] bool isInTransition() const { return static_cast<bool>(menuMirrorTransitionTask_); }
    /// Says that the layout is changing, and runs the task when the transition settles; of several, the last one.
    void waitForTransition(platform::Task task);
    void cancelMenuMirrorTransition(std::string_view reason);

private:
    enum class AfterSettling { applyBlackout, nothing };

    struct Target {
        DisplayId display = 0;
        std::string_view description;
        std::string_view selection;
    };

    void enable(const DisplaySnapshot& snapshot, Preference preference);
    void disable(const DisplaySnapshot& snapshot, Preference preference);
    void fail(std::string_view action, std::string_view statusKey, platform::DisplayStatus error);
    void beginMenuMirrorTransition(const std::string& reason, AfterSettling afterSettling);
    void settle(const std::string& reason, AfterSettling afterSettling);

    [[nodiscard]] std::optional<Target> mirroringTargetDisplay(const DisplaySnapshot& snapshot) const;
    void saveMirroredDisplayIdentifier(DisplayId display, const DisplaySnapshot& snapshot);
    void saveMirroringPreference(bool desired);

    [[nodiscard]] std::optional<Point> cursorPositionFraction(const Rect& bounds) const;
    void restoreCursorToExternalDisplay(Point fraction, DisplayId display);

    DisplayContext& context_;
    platform::Displays& displays_;
    platform::Defaults& defaults_;
    BlackoutRetries& retries_;
    BuiltInRestore& restore_;
    platform::Timer menuMirrorTransitionTask_;
    platform::Task waitingTask_;
};

} // namespace parvex::displays
