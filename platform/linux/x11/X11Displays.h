#pragma once

#include "platform/api/SystemEvents.h"
#include "platform/linux/x11/Outputs.h"

namespace parvex::platform {

/// A display is a connected output. They all sleep together, while the server's screen saver is on, as it is
/// whenever the server has powered them down. A change lasts as long as the X session.
class X11Displays final : public Displays {
public:
    X11Displays(Outputs& outputs, const std::function<void(SystemEvent)>& announce);

    [[nodiscard]] std::vector<DisplayId> onlineDisplays() const override;
    [[nodiscard]] std::optional<DisplayInfo> info(DisplayId display) const override;
    [[nodiscard]] std::optional<std::vector<DisplayMode>> modes(DisplayId display) const override;
    DisplayStatus setMirroring(DisplayId display, std::optional<DisplayId> source) override;
    DisplayStatus setMode(DisplayId display, const DisplayMode& mode) override;
    Subscription observeReconfiguration(std::function<void(DisplayChanges)> handler) override;
    [[nodiscard]] std::optional<Point> pointerLocation() const override;
    void movePointer(Point location) override;

private:
    void watchScreenSaver(const std::function<void(SystemEvent)>& announce);
    DisplayStatus apply(const OutputLayout& layout);

    Outputs& outputs_;
    X11Connection& connection_;
    OutputLayout beforeMirroring_;
    bool isAsleep_ = false;
    Subscription screenSaverEvents_;
};

} // namespace parvex::platform
