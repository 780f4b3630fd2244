#pragma once

#include "ParvexPro/wifi/WiFiRoamController.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::wifi {

/// A machine on "Home" at full strength, which also remembers "Office" and hears a stranger's network.
class RoamFixture : public testing::Test, public test::SimulatedMachine {
protected:
    static constexpr char home[] = "aa:01";
    static constexpr char office[] = "bb:01";

    RoamFixture() {
        wifiRadio.profiles = {{"Home"}, {"Office"}};
        wifiRadio.onAir = {{"Home", home, -50}, {"Office", office, -90}, {"Stranger", "cc:01", -30}};
        wifiRadio.joinedBssid = home;
    }

    static std::string key(const std::string& name) { return "com.vellomarco.ParvexPro.WiFiRoam." + name; }

    WiFiRoamController& launch() {
        roam.emplace(WiFiRoamController::Services::of(services(), *diagnosticLog));
        roam->start();
        scheduler.runUntilIdle();
        return *roam;
    }

    WiFiRoamController& launchSwitching() {
        defaults.standard().set(key("autoNudgeEnabled"), true);
        defaults.standard().set(key("autoNudgeUserConfigured"), true);
        return launch();
    }

    void setSignal(const std::string& bssid, int rssi) {
        std::ranges::find(wifiRadio.onAir, bssid, &platform::WiFiNetwork::bssid)->rssi = rssi;
    }

    /// Lets time pass until that long after the launch.
    void advanceTo(Seconds moment) { scheduler.advance(scheduler.startDate + moment - scheduler.now()); }

    [[nodiscard]] std::vector<std::string> logged(std::string_view prefix) const {
        auto lines = systemLog.privateMessages();
        std::erase_if(lines, [&](const std::string& line) { return !line.starts_with(prefix); });
        return lines;
    }

    std::optional<LocalDiagnosticLog> diagnosticLog{std::in_place, scheduler, files, folders,
                                                    LocalDiagnosticLog::Configuration::forApplication(bundle)};
    std::optional<WiFiRoamController> roam;
};

} // namespace parvex::wifi
