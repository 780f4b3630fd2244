#include "ParvexPro/windows/WindowArrangementService.h"

#include "ParvexPro/windows/ScreenLayout.h"
#include "libs/window-arrangement/WindowArrangementCalculator.h"

namespace parvex::windows {

using enum WindowActionResult;
using platform::Window;

WindowActionResult WindowArrangementService::arrangeFocusedWindow(WindowArrangement arrangement) {
    if (!desktop_.isTrusted()) {
        return notTrusted;
    }
    const auto focused = windowToMove();
    if (!focused) {
        return noTarget;
    }
    const auto visibleFrame = ScreenLayout(desktop_.screens).visibleFrameAround(focused->frame);
    if (!visibleFrame) {
        return failed;
    }

    const auto number = focused->number;
    std::optional<Rect> storedFrame;
    if (!isRestore(arrangement)) {
        rememberFirstFrame(*focused);
    } else if (number && restoreFrames_.contains(*number)) {
        storedFrame = restoreFrames_.at(*number);
    }
    const auto target = WindowArrangementCalculator::targetFrame(arrangement, *visibleFrame, storedFrame);
    if (!target) {
        return isRestore(arrangement) ? notApplicable : failed;
    }
    if (!setWindowFrame(focused->window, *target)) {
        return failed;
    }

    if (number && isRestore(arrangement)) {
        restoreFrames_.erase(*number);
        arrangedWindows_.untrackWindow(*number);
    } else if (number) {
        arrangedWindows_.trackArrangedWindow({*number, focused->processIdentifier, focused->window}, arrangement);
    }
    return success;
}

WindowActionResult WindowArrangementService::moveFocusedWindowToAdjacentDisplay(DisplayDirection direction) {
    if (!desktop_.isTrusted()) {
        return notTrusted;
    }
    const auto focused = windowToMove();
    if (!focused) {
        return noTarget;
    }
    const ScreenLayout layout(desktop_.screens);
    if (layout.count() < 2) {
        return notApplicable;
    }
    const platform::Screen& source = *layout.screenForWindowFrame(focused->frame);
    const platform::Screen& target = layout.neighbour(source, direction == DisplayDirection::next ? 1 : -1);
    const auto frame = WindowArrangementCalculator::frameOnTargetScreen(
        focused->frame, layout.windowSpaceVisibleFrame(source), layout.windowSpaceVisibleFrame(target));
    if (!frame) {
        return failed;
    }
    rememberFirstFrame(*focused);
    return setWindowFrame(focused->window, *frame) ? success : failed;
}

WindowActionResult WindowArrangementService::restoreMinimizedWindows(RestoreScope scope) {
    if (!desktop_.isTrusted()) {
        return notTrusted;
    }
    if (scope == RestoreScope::allApps) {
        for (const platform::Application& application : desktop_.applications.all()) {
            if (desktop_.isOtherRegular(application)) {
                unminimizeWindows(application.processIdentifier);
            }
        }
        return success;
    }
    const auto frontmost = desktop_.applications.frontmost();
    if (!frontmost) {
        return noTarget;
    }
    if (unminimizeWindows(frontmost->processIdentifier)) {
        desktop_.applications.activate(frontmost->processIdentifier);
    }
    return success;
}

std::optional<WindowArrangementService::FocusedWindow> WindowArrangementService::windowToMove() const {
    const auto frontmost = desktop_.applications.frontmost();
    if (!frontmost || frontmost->processIdentifier == desktop_.ownProcessIdentifier) {
        return std::nullopt;
    }
    const auto window = focusedWindowOfApplication(frontmost->processIdentifier);
    const auto frame = window ? desktop_.windows.windowFrame(*window) : std::nullopt;
    if (!frame) {
        return std::nullopt;
    }
    return FocusedWindow{frontmost->processIdentifier, *window, desktop_.windows.windowNumber(*window), *frame};
}

std::optional<Window> WindowArrangementService::focusedWindowOfApplication(int processIdentifier) const {
    return desktop_.windows.windowOfApplication(processIdentifier, platform::WindowRole::focused).window;
}

void WindowArrangementService::rememberFirstFrame(const FocusedWindow& focused) {
    if (focused.number) {
        restoreFrames_.try_emplace(*focused.number, focused.frame);
    }
}

bool WindowArrangementService::setWindowFrame(Window window, const Rect& frame) {
    // A large window cannot move to an edge before it has shrunk, and a small one cannot grow before it has moved.
    desktop_.windows.setSize(window, frame.size());
    const bool didMove = desktop_.windows.setPosition(window, frame.origin());
    return desktop_.windows.setSize(window, frame.size()) && didMove;
}

bool WindowArrangementService::unminimizeWindows(int processIdentifier) {
    bool foundAny = false;
    for (const Window window : desktop_.windows.windowsOfApplication(processIdentifier)) {
        if (desktop_.windows.isWindowMinimized(window)) {
            desktop_.windows.unminimize(window);
            foundAny = true;
        }
    }
    return foundAny;
}

} // namespace parvex::windows
