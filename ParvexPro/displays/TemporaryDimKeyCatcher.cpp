#include "ParvexPro/displays/TemporaryDimKeyCatcher.h"

#include <fmt/format.h>

namespace parvex::displays {
namespace {

/// Long enough to win the keyboard; after that they must not stand in the way of a lock screen or an alert.
constexpr Seconds initialTopmostDuration = 500ms;

} // namespace

void TemporaryDimKeyCatcher::show(const std::vector<Rect>& displayBounds, const platform::Task& restoreAction) {
    hide("replaced by new key catcher");
    windowCount_ = windows_.show(displayBounds, [this, restoreAction](platform::KeyCode keyCode) {
        pendingRestore_ = scheduler_.after(0s, [this, restoreAction, keyCode] {
            hide(fmt::format("key press {}", keyCode));
            restoreAction();
        });
    });
    if (windowCount_ == 0) {
        hideReason_ = "no matching screens";
        return;
    }
    windowLevelDescription_ = "screenSaver";
    hideReason_ = "visible";
    lowering_ = scheduler_.after(initialTopmostDuration, [this] {
        windows_.lower();
        windowLevelDescription_ = "normal";
    });
}

void TemporaryDimKeyCatcher::hide(std::string reason) {
    lowering_.reset();
    pendingRestore_.reset();
    windows_.hide();
    windowCount_ = 0;
    hideReason_ = std::move(reason);
    windowLevelDescription_ = "none";
}

std::string TemporaryDimKeyCatcher::catcherDescription() const {
    return windowCount_ > 0 ? fmt::format("visible=true windows={} level={}", windowCount_, windowLevelDescription_)
                            : "visible=false lastHideReason=" + hideReason_;
}

} // namespace parvex::displays
