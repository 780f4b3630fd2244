#pragma once

#include "ParvexPro/windows/ArrangedWindows.h"
#include "ParvexPro/windows/ArrangementSettings.h"
#include "ParvexPro/windows/Desktop.h"
#include "platform/api/Scheduler.h"

namespace parvex::windows {

enum class WindowActionResult { success, notTrusted, noTarget, notApplicable, failed };

enum class DisplayDirection { previous, next };
enum class RestoreScope { frontmostApp, allApps };

/// Moves the windows of other applications, remembers where they were and where they were put, and brings them
/// forward by that place. Nothing is logged or retried. Main thread only.
class WindowArrangementService {
public:
    WindowArrangementService(const Desktop& desktop, platform::Queue& mainQueue, ArrangementSettings settings)
        : desktop_(desktop), mainQueue_(mainQueue), settings_(settings) {}

    WindowActionResult arrangeFocusedWindow(WindowArrangement arrangement);
    WindowActionResult moveFocusedWindowToAdjacentDisplay(DisplayDirection direction);
    WindowActionResult restoreMinimizedWindows(RestoreScope scope);

    /// The slot's next window; a slot's only window, when it already has the focus, is hidden instead.
    WindowActionResult focusArrangedWindow(WindowArrangement arrangement);
    /// The next window of each slot, one after the other, so that the last one keeps the focus.
    WindowActionResult focusArrangedWindows(std::span<const WindowArrangement> arrangements);

private:
    struct FocusedWindow {
        int processIdentifier = 0;
        platform::Window window{};
        std::optional<platform::WindowNumber> number;
        Rect frame;
    };

    [[nodiscard]] std::optional<FocusedWindow> windowToMove() const;
    [[nodiscard]] std::optional<platform::Window> focusedWindowOfApplication(int processIdentifier) const;
    void rememberFirstFrame(const FocusedWindow& focused);
    bool setWindowFrame(platform::Window window, const Rect& frame);
    bool unminimizeWindows(int processIdentifier);

    [[nodiscard]] std::optional<platform::WindowNumber> focusedWindowNumber() const;
    [[nodiscard]] bool sitsAt(platform::Window window, WindowArrangement arrangement) const;
    [[nodiscard]] bool isWindowStillArranged(platform::Window window, WindowArrangement arrangement) const;
    void updateSlots(std::span<const WindowArrangement> arrangements);
    void pruneArrangedWindows();
    void registerWindowsAtArrangement(WindowArrangement arrangement);
    void snapWindowToArrangement(platform::Window window, WindowArrangement arrangement);
    bool focusTrackedWindow(const TrackedWindow& tracked, WindowArrangement arrangement);

    Desktop desktop_;
    platform::Queue& mainQueue_;
    ArrangementSettings settings_;
    std::map<platform::WindowNumber, Rect> restoreFrames_;
    ArrangedWindows arrangedWindows_;
    std::map<std::uint64_t, platform::Timer> delayedFocusSteps_;
    std::uint64_t lastFocusStep_ = 0;
};

} // namespace parvex::windows
