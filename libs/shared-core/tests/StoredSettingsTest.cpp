#include "libs/shared-core/StoredSettings.h"

#include "platform/sim/SimulatedDefaults.h"

#include <gtest/gtest.h>

namespace parvex {
namespace {

struct Settings {
    static constexpr std::string_view defaultsKey = "settings.v1";
    static constexpr std::string_view didChangeNotification = "SettingsDidChange";

    double speed = 1;

    static void members(auto& member) { member("speed", &Settings::speed); }
};

TEST(StoredSettings, SurviveDamageAndAnnounceEverySave) {
    platform::SimulatedDefaults defaults;
    platform::NotificationCenter notifications;
    const StoredSettings<Settings> stored(defaults, notifications);
    std::vector<double> announced;
    const auto subscription = stored.observe([&] { announced.push_back(stored.load().speed); });

    defaults.set(Settings::defaultsKey, toBytes(R"({"speed":)"));
    stored.update([](Settings& settings) { settings.speed += 2; });
    stored.save({.speed = std::numeric_limits<double>::quiet_NaN()});
    EXPECT_EQ(stored.load().speed, 3);
    EXPECT_EQ(announced, (std::vector{3.0, 3.0}));
}

} // namespace
} // namespace parvex
