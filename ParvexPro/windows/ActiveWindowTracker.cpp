#include "ParvexPro/windows/ActiveWindowTracker.h"

#include "ParvexPro/windows/ScreenLayout.h"
#include "libs/shared-core/LocalDiagnosticLog.h"

#include <fmt/format.h>

namespace parvex::windows {

using platform::Window;
using platform::WindowRole;

std::optional<ActiveWindowCandidate> ActiveWindowTracker::currentCandidate() const {
    const auto frontmost = desktop_.isTrusted() ? desktop_.applications.frontmost() : std::nullopt;
    if (!frontmost || !desktop_.isOtherRegular(*frontmost) || frontmost->isHidden) {
        return std::nullopt;
    }
    for (const Window window : candidateWindows(frontmost->processIdentifier)) {
        if (const auto snapshot = snapshotOf(window, frontmost->processIdentifier)) {
            return ActiveWindowCandidate{window, *snapshot};
        }
    }
    return std::nullopt;
}

std::optional<Rect> ActiveWindowTracker::windowServerFrame(platform::WindowNumber window, int processIdentifier) const {
    const auto description = desktop_.windowList.description(window);
    if (!description || !description->bounds ||
        description->ownerProcessIdentifier.value_or(processIdentifier) != processIdentifier) {
        return std::nullopt;
    }
    return ScreenLayout(desktop_.screens).flipped(*description->bounds);
}

std::vector<Window> ActiveWindowTracker::candidateWindows(int processIdentifier) const {
    std::vector<Window> windows;
    for (const WindowRole role : {WindowRole::main, WindowRole::focused}) {
        const auto window = copyWindowAttribute(processIdentifier, role);
        if (window && std::ranges::count(windows, *window) == 0) {
            windows.push_back(*window);
        }
    }
    return windows;
}

std::optional<Window> ActiveWindowTracker::copyWindowAttribute(int processIdentifier, WindowRole role) const {
    const auto [window, status] = desktop_.windows.windowOfApplication(processIdentifier, role);
    if (!window) {
        log_.log(fmt::format("highlight tracker: AX read {} pid={} failed result={} valueNil=true",
                             role == WindowRole::main ? "AXMainWindow" : "AXFocusedWindow", processIdentifier, status));
    }
    return window;
}

std::optional<ActiveWindowSnapshot> ActiveWindowTracker::snapshotOf(Window window, int processIdentifier) const {
    const platform::Windows& windows = desktop_.windows;
    const auto kind = desktop_.isTrusted() ? windows.windowKind(window) : std::nullopt;
    if (!kind || kind == platform::WindowKind::other || windows.isWindowMinimized(window)) {
        return std::nullopt;
    }
    const auto frame = windows.windowFrame(window);
    if (!frame || !isLargeEnoughToOutline(*frame)) {
        return std::nullopt;
    }
    const ScreenLayout layout(desktop_.screens);
    const auto targetFrame = layout.flipped(*frame);
    const auto screenFrame = targetFrame ? layout.visibleFrameSpanned(*targetFrame) : std::nullopt;
    if (!screenFrame || !targetFrame->intersects(*screenFrame)) {
        return std::nullopt;
    }
    return ActiveWindowSnapshot{processIdentifier, windows.windowNumber(window), *targetFrame, *screenFrame};
}

} // namespace parvex::windows
