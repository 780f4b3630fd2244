#pragma once

#include "ParvexPro/displays/BlackoutController.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::displays {

/// Windows that only remember what they were told.
class RecordingKeyCatcherWindows final : public KeyCatcherWindows {
public:
    std::size_t show(const std::vector<Rect>& displayBounds, std::function<void(platform::KeyCode)> handler) override {
        onKeyPress = std::move(handler);
        isTopmost = true;
        return count = displayBounds.size();
    }

    void lower() override { isTopmost = false; }
    void hide() override { count = 0; }
    Subscription monitorLocalKeys(std::function<void()> handler) override { return localKeys.subscribe(handler); }

    std::size_t count = 0;
    bool isTopmost = false;
    std::function<void(platform::KeyCode)> onKeyPress;
    Signal<> localKeys;
};

/// A laptop with one monitor beside it.
struct Desk : test::SimulatedMachine {
    static constexpr DisplayId panel = platform::SimulatedDisplays::builtIn;
    static constexpr DisplayId monitor = 2;

    Desk() {
        displays.connect(panel);
        displays.connect(monitor);
        ddcBus.monitors.emplace_back();
    }

    void launch() {
        controller.emplace(BlackoutController::Services::of(services(), catcher, diagnosticLog));
        controller->start();
    }

    /// Launches, lets the retries end and forgets what that left behind.
    void launchAndSettle() {
        launch();
        scheduler.advance(10s);
        systemLog.clear();
        displayBacklight.writes.clear();
    }

    void launchMirrored() {
        displays.setMirroring(panel, monitor);
        launchAndSettle();
    }

    void failBacklightWrites() {
        displayBacklight.writeStatus = platform::displayStatus::failure;
        displayBacklight.ignoresFallbackWrites = true;
    }

    [[nodiscard]] std::string statusLines() const { return controller->status() + " / " + controller->detailStatus(); }

    [[nodiscard]] std::vector<std::string> logged(std::string_view start) const {
        auto lines = systemLog.privateMessages();
        std::erase_if(lines, [start](const std::string& line) { return !line.starts_with(start); });
        return lines;
    }

    LocalDiagnosticLog diagnosticLog{scheduler, files, folders,
                                     LocalDiagnosticLog::Configuration::forApplication(bundle)};
    RecordingKeyCatcherWindows catcher;
    std::optional<BlackoutController> controller;
};

class DisplayFixture : public testing::Test, public Desk {};

} // namespace parvex::displays
