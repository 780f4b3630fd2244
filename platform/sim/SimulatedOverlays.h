#pragma once

#include "platform/api/Overlays.h"

namespace parvex::platform {

/// Overlays that keep what they were told. This outlives them, and shows the state of the one last told anything.
class SimulatedOverlays final : public Overlays {
public:
    [[nodiscard]] std::unique_ptr<Overlay> makeOverlay() override { return std::make_unique<Panel>(*this); }

    bool isVisible = false;
    Rect frame;
    std::optional<Outline> outline;
    int drawCount = 0;
    int moveCount = 0;

private:
    class Panel final : public Overlay {
    public:
        explicit Panel(SimulatedOverlays& state) : state_(state) {}
        ~Panel() override { state_.isVisible = false; }

        void draw(const Rect& frame, const std::optional<Outline>& outline) override {
            state_.frame = frame;
            state_.outline = outline;
            ++state_.drawCount;
        }

        void setFrameOrigin(Point origin) override {
            state_.frame.x = origin.x;
            state_.frame.y = origin.y;
            ++state_.moveCount;
        }

        void show() override { state_.isVisible = true; }
        void hide() override { state_.isVisible = false; }
        [[nodiscard]] bool isVisible() const override { return state_.isVisible; }

    private:
        SimulatedOverlays& state_;
    };
};

} // namespace parvex::platform
