#pragma once

#include "platform/api/DdcBus.h"
#include "platform/api/DisplayBacklight.h"
#include "platform/api/DisplayGamma.h"

// For a desktop that lets us neither see nor change its displays.

namespace parvex::platform {

class UnavailableDisplays final : public Displays {
public:
    [[nodiscard]] std::vector<DisplayId> onlineDisplays() const override { return {}; }
    [[nodiscard]] std::optional<DisplayInfo> info(DisplayId) const override { return std::nullopt; }
    [[nodiscard]] std::optional<std::vector<DisplayMode>> modes(DisplayId) const override { return std::nullopt; }
    DisplayStatus setMirroring(DisplayId, std::optional<DisplayId>) override { return displayStatus::failure; }
    DisplayStatus setMode(DisplayId, const DisplayMode&) override { return displayStatus::failure; }
    Subscription observeReconfiguration(std::function<void(DisplayChanges)>) override { return {}; }
    [[nodiscard]] std::optional<Point> pointerLocation() const override { return std::nullopt; }
    void movePointer(Point) override {}
};

class UnavailableDisplayGamma final : public DisplayGamma {
public:
    [[nodiscard]] std::size_t capacity(DisplayId) const override { return 0; }
    [[nodiscard]] Reading read(DisplayId, std::size_t) const override { return {}; }
    DisplayStatus write(DisplayId, const GammaTable&) override { return displayStatus::failure; }
    void resetAll() override {}
};

class UnavailableDisplayBacklight final : public DisplayBacklight {
public:
    [[nodiscard]] Support support() const override { return {}; }
    [[nodiscard]] bool canChange(DisplayId) const override { return false; }
    [[nodiscard]] std::optional<float> read(DisplayId) const override { return std::nullopt; }
    DisplayStatus write(DisplayId, float) override { return displayStatus::failure; }
    void announceChange(DisplayId, double) override {}
    [[nodiscard]] std::optional<double> fallbackRead(DisplayId) const override { return std::nullopt; }
    void fallbackWrite(DisplayId, double) override {}
};

class UnavailableDdcBus final : public DdcBus {
public:
    [[nodiscard]] std::size_t externalChannelCount() const override { return 0; }
    [[nodiscard]] std::unique_ptr<DdcChannel> openExternalChannel(std::size_t) override { return nullptr; }
    [[nodiscard]] std::unique_ptr<DdcChannel> openDefaultChannel() override { return nullptr; }
};

} // namespace parvex::platform
