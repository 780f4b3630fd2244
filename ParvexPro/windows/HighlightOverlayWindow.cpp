#include "ParvexPro/windows/HighlightOverlayWindow.h"

namespace parvex::windows {
namespace {

std::optional<platform::Outline> outlineIn(const Rect& panel, const ActiveWindowSnapshot& snapshot,
                                           const HighlightOverlaySettings& settings) {
    const Rect& target = snapshot.targetFrame;
    const Rect& screen = snapshot.screenFrame;
    const double width = settings.borderWidth;
    const auto outset = [width](double room) { return room >= width ? width / 2 : -width / 2; };
    const double left = outset(target.x - screen.x);
    const double right = outset(screen.maxX() - target.maxX());
    const double bottom = outset(target.y - screen.y);
    const double top = outset(screen.maxY() - target.maxY());

    const Rect stroke{target.x - panel.x - left, target.y - panel.y - bottom, target.width + left + right,
                      target.height + bottom + top};
    if (width >= stroke.width || width >= stroke.height) {
        return std::nullopt;
    }
    platform::Outline outline = settings.outline(stroke);
    outline.rect = stroke.integral();
    return outline;
}

} // namespace

void HighlightOverlayWindow::render(const ActiveWindowSnapshot& snapshot, const HighlightOverlaySettings& settings) {
    const HighlightOverlaySettings look = settings.limited();
    const Rect frame = snapshot.targetFrame.inset(-look.borderWidth, -look.borderWidth);
    // Not through the intersection, whose rounding would make a moved frame seem to change its size.
    const bool isUnclipped = snapshot.screenFrame.encloses(frame);
    const Rect visible = isUnclipped ? frame : frame.intersection(snapshot.screenFrame);
    if (visible.isEmpty()) {
        hide();
        return;
    }
    if (isVisible() && isUnclipped && lastUnclippedRenderSize_ == visible.size() && lastRenderedSettings_ == settings) {
        panel_->setFrameOrigin(visible.origin());
        return;
    }
    panel_->draw(visible, outlineIn(visible, snapshot, look));
    lastUnclippedRenderSize_ = isUnclipped ? std::optional(visible.size()) : std::nullopt;
    lastRenderedSettings_ = settings;
    if (!isVisible()) {
        panel_->show();
    }
}

void HighlightOverlayWindow::hide() {
    lastUnclippedRenderSize_.reset();
    lastRenderedSettings_.reset();
    panel_->hide();
}

} // namespace parvex::windows
