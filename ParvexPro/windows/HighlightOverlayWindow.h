#pragma once

#include "ParvexPro/windows/ActiveWindowTracker.h"
#include "ParvexPro/windows/HighlightOverlaySettings.h"
#include "platform/api/Overlays.h"

namespace parvex::windows {

/// The border around one window. It lies outside the window on each side where the screen has room, else inside.
class HighlightOverlayWindow {
public:
    explicit HighlightOverlayWindow(platform::Overlays& overlays) : panel_(overlays.makeOverlay()) {}

    /// Only moves the panel while its size and look stay the same, which keeps a drag cheap.
    void render(const ActiveWindowSnapshot& snapshot, const HighlightOverlaySettings& settings);
    void hide();
    [[nodiscard]] bool isVisible() const { return panel_->isVisible(); }

private:
    std::unique_ptr<platform::Overlay> panel_;
    std::optional<Size> lastUnclippedRenderSize_;
    std::optional<HighlightOverlaySettings> lastRenderedSettings_;
};

} // namespace parvex::windows
