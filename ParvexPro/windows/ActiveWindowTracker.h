#pragma once

#include "ParvexPro/windows/Desktop.h"

namespace parvex {
class LocalDiagnosticLog;
} // namespace parvex

namespace parvex::windows {

/// The window to outline. Both frames are in screen space.
struct ActiveWindowSnapshot {
    int appProcessIdentifier = 0;
    std::optional<platform::WindowNumber> windowIdentifier;
    Rect targetFrame;
    Rect screenFrame; ///< the usable area of the screens it lies on

    bool operator==(const ActiveWindowSnapshot&) const = default;
};

struct ActiveWindowCandidate {
    platform::Window window{};
    ActiveWindowSnapshot snapshot;
};

/// Anything smaller is no document window.
[[nodiscard]] constexpr bool isLargeEnoughToOutline(const Rect& frame) {
    constexpr Size minimum{80, 60};
    return frame.width >= minimum.width && frame.height >= minimum.height;
}

/// Decides which window the user is working in. It keeps nothing between calls.
class ActiveWindowTracker {
public:
    ActiveWindowTracker(const Desktop& desktop, LocalDiagnosticLog& log) : desktop_(desktop), log_(log) {}

    /// The frontmost application's main window, else its focused one, if that is a normal window on screen.
    [[nodiscard]] std::optional<ActiveWindowCandidate> currentCandidate() const;
    /// The bounds in the window list, in screen space, while the window still belongs to that process.
    [[nodiscard]] std::optional<Rect> windowServerFrame(platform::WindowNumber window, int processIdentifier) const;

private:
    [[nodiscard]] std::vector<platform::Window> candidateWindows(int processIdentifier) const;
    [[nodiscard]] std::optional<platform::Window> copyWindowAttribute(int processIdentifier,
                                                                      platform::WindowRole role) const;
    [[nodiscard]] std::optional<ActiveWindowSnapshot> snapshotOf(platform::Window window, int processIdentifier) const;

    Desktop desktop_;
    LocalDiagnosticLog& log_;
};

} // namespace parvex::windows
