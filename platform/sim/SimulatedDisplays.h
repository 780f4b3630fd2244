#pragma once

#include "platform/api/Displays.h"

#include <map>
#include <mutex>

namespace parvex::platform {

/// A desk with no displays until the test connects some. Every change is told to the observers in a burst.
class SimulatedDisplays final : public Displays {
public:
    static constexpr DisplayId builtIn = 1;

    /// A display of 1920 by 1080 to the right of those with lower numbers, with a UUID made of its number. The first
    /// one is the main display. The test may change it before the observers' posted tasks run.
    DisplayInfo& connect(DisplayId display);
    /// Also ends the mirroring that it took part in.
    void disconnect(DisplayId display);
    /// Any thread.
    void sendReconfiguration(DisplayChanges changes);

    [[nodiscard]] std::vector<DisplayId> onlineDisplays() const override { return online; }
    [[nodiscard]] std::optional<DisplayInfo> info(DisplayId display) const override;
    [[nodiscard]] std::optional<std::vector<DisplayMode>> modes(DisplayId display) const override;
    DisplayStatus setMirroring(DisplayId display, std::optional<DisplayId> source) override;
    DisplayStatus setMode(DisplayId display, const DisplayMode& mode) override;
    Subscription observeReconfiguration(std::function<void(DisplayChanges)> handler) override;
    [[nodiscard]] std::optional<Point> pointerLocation() const override { return pointer; }
    void movePointer(Point location) override { pointer = location; }

    std::vector<DisplayId> online;
    std::map<DisplayId, DisplayInfo> infos;
    /// The modes of a display without an entry cannot be listed.
    std::map<DisplayId, std::vector<DisplayMode>> modeLists;
    std::optional<Point> pointer = Point{};
    /// While it is not a success, changes fail with it.
    DisplayStatus configurationStatus = displayStatus::success;

private:
    void didChange(DisplayChanges changes);

    std::recursive_mutex observersMutex_;
    Signal<DisplayChanges> reconfigured_;
};

} // namespace parvex::platform
