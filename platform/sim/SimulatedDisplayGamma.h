#pragma once

#include "platform/api/DisplayGamma.h"

#include <map>

namespace parvex::platform {

/// Every display starts with a straight curve.
class SimulatedDisplayGamma final : public DisplayGamma {
public:
    [[nodiscard]] static GammaTable straightTable(std::size_t sampleCount = 256) {
        std::vector<float> curve(sampleCount);
        for (std::size_t index = 0; index < sampleCount; ++index) {
            curve[index] = static_cast<float>(index + 1) / static_cast<float>(sampleCount);
        }
        return {curve, curve, curve};
    }

    /// What full white comes out as.
    [[nodiscard]] float white(DisplayId display) const {
        return tables.contains(display) ? tables.at(display).red.back() : 1;
    }

    [[nodiscard]] std::size_t capacity(DisplayId display) const override {
        return capacities.contains(display) ? capacities.at(display) : 256;
    }

    [[nodiscard]] Reading read(DisplayId display, std::size_t sampleLimit) const override {
        if (readStatus != displayStatus::success) {
            return {.status = readStatus};
        }
        return {readStatus, tables.contains(display) ? tables.at(display) : straightTable(sampleLimit)};
    }

    DisplayStatus write(DisplayId display, const GammaTable& table) override {
        if (writeStatus == displayStatus::success) {
            tables[display] = table;
        }
        return writeStatus;
    }

    void resetAll() override {
        tables.clear();
        ++resetCount;
    }

    /// Those that were written.
    std::map<DisplayId, GammaTable> tables;
    std::map<DisplayId, std::size_t> capacities;
    DisplayStatus readStatus = displayStatus::success;
    DisplayStatus writeStatus = displayStatus::success;
    int resetCount = 0;
};

} // namespace parvex::platform
