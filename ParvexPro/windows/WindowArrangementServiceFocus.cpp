#include "ParvexPro/windows/ScreenLayout.h"
#include "ParvexPro/windows/WindowArrangementService.h"
#include "libs/window-arrangement/WindowArrangementCalculator.h"

namespace parvex::windows {
namespace {

using enum WindowActionResult;
using platform::Window;

/// Lets each activation take effect before the next is asked for.
constexpr Seconds groupFocusInterval = 60ms;
constexpr double snapTolerance = 1;

} // namespace

WindowActionResult WindowArrangementService::focusArrangedWindow(WindowArrangement arrangement) {
    if (!desktop_.isTrusted()) {
        return notTrusted;
    }
    if (isRestore(arrangement)) {
        return notApplicable;
    }
    updateSlots({&arrangement, 1});
    const auto windows = arrangedWindows_.windowsIn(arrangement);
    if (windows.empty()) {
        return noTarget;
    }
    const auto current = focusedWindowNumber();
    if (windows.size() == 1 && windows.front().identifier == current) {
        return desktop_.applications.hide(windows.front().processIdentifier) ? success : failed;
    }
    return focusTrackedWindow(arrangedWindows_.takeTurn(arrangement, current).value(), arrangement) ? success : failed;
}

WindowActionResult WindowArrangementService::focusArrangedWindows(std::span<const WindowArrangement> arrangements) {
    if (!desktop_.isTrusted()) {
        return notTrusted;
    }
    updateSlots(arrangements);
    int count = 0;
    for (const WindowArrangement arrangement : arrangements) {
        const auto tracked = arrangedWindows_.takeTurn(arrangement);
        if (!tracked) {
            continue;
        }
        if (count == 0) {
            focusTrackedWindow(*tracked, arrangement);
        } else {
            const std::uint64_t step = ++lastFocusStep_;
            delayedFocusSteps_[step] = mainQueue_.after(count * groupFocusInterval, [=, this] {
                focusTrackedWindow(*tracked, arrangement);
                delayedFocusSteps_.erase(step);
            });
        }
        ++count;
    }
    return count > 0 ? success : noTarget;
}

std::optional<platform::WindowNumber> WindowArrangementService::focusedWindowNumber() const {
    const auto frontmost = desktop_.applications.frontmost();
    const auto window = frontmost ? focusedWindowOfApplication(frontmost->processIdentifier) : std::nullopt;
    return window ? desktop_.windows.windowNumber(*window) : std::nullopt;
}

bool WindowArrangementService::sitsAt(Window window, WindowArrangement arrangement) const {
    const auto frame = desktop_.windows.windowFrame(window);
    const auto visibleFrame = frame ? ScreenLayout(desktop_.screens).visibleFrameAround(*frame) : std::nullopt;
    return visibleFrame && WindowArrangementCalculator::frameMatchesArrangement(arrangement, *frame, *visibleFrame);
}

bool WindowArrangementService::isWindowStillArranged(Window window, WindowArrangement arrangement) const {
    return desktop_.windows.isWindowMinimized(window) ? settings_.focusRestoresMinimized()
                                                      : sitsAt(window, arrangement);
}

void WindowArrangementService::updateSlots(std::span<const WindowArrangement> arrangements) {
    pruneArrangedWindows();
    for (const WindowArrangement arrangement : arrangements) {
        registerWindowsAtArrangement(arrangement);
    }
    pruneArrangedWindows();
}

void WindowArrangementService::pruneArrangedWindows() {
    arrangedWindows_.removeIf([this](const TrackedWindow& tracked, WindowArrangement arrangement) {
        return !desktop_.applications.isRunning(tracked.processIdentifier) ||
               !isWindowStillArranged(tracked.window, arrangement);
    });
}

void WindowArrangementService::registerWindowsAtArrangement(WindowArrangement arrangement) {
    for (const platform::Application& application : desktop_.applications.all()) {
        if (!desktop_.isOtherRegular(application) || application.isHidden) {
            continue;
        }
        for (const Window window : desktop_.windows.windowsOfApplication(application.processIdentifier)) {
            const auto number = desktop_.windows.windowNumber(window);
            if (number && !desktop_.windows.isWindowMinimized(window) && sitsAt(window, arrangement)) {
                arrangedWindows_.trackArrangedWindow({*number, application.processIdentifier, window}, arrangement);
            }
        }
    }
}

void WindowArrangementService::snapWindowToArrangement(Window window, WindowArrangement arrangement) {
    const auto frame = desktop_.windows.windowFrame(window);
    if (!frame || desktop_.windows.isWindowMinimized(window)) {
        return;
    }
    const auto visibleFrame = ScreenLayout(desktop_.screens).visibleFrameAround(*frame);
    const auto target = WindowArrangementCalculator::targetFrame(arrangement, visibleFrame.value_or(Rect{}));
    if (target && !WindowArrangementCalculator::framesMatch(*target, *frame, snapTolerance)) {
        setWindowFrame(window, *target);
    }
}

bool WindowArrangementService::focusTrackedWindow(const TrackedWindow& tracked, WindowArrangement arrangement) {
    if (!desktop_.applications.isRunning(tracked.processIdentifier)) {
        return false;
    }
    if (desktop_.windows.isWindowMinimized(tracked.window)) {
        desktop_.windows.unminimize(tracked.window);
    }
    desktop_.applications.activate(tracked.processIdentifier);
    desktop_.windows.focus(tracked.window);
    desktop_.windows.raise(tracked.window);
    snapWindowToArrangement(tracked.window, arrangement);
    return true;
}

} // namespace parvex::windows
