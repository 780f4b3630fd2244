#include "platform/linux/LinuxDesktopAppearance.h"

#include "platform/sim/SimulatedScheduler.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace parvex::platform {
namespace {

/// The settings portal of a desktop, whose colour scheme the test sets and announces.
class MockPortal {
public:
    explicit MockPortal(const test::PrivateSessionBus& bus)
        : bus_(bus),
          service_({python, "-u", "-m", "dbusmock", "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                    "org.freedesktop.portal.Settings"},
                   {bus.environment(), folder_.path() / "service.log"}) {
        if (!test::waitUntil([&] { return bus.hasService("org.freedesktop.portal.Desktop"); })) {
            throw std::runtime_error("The mock portal did not start.\n" + service_.log());
        }
        script(R"py(
mock.AddProperty('org.freedesktop.portal.Settings', 'Scheme', dbus.UInt32(0))
mock.AddMethod('org.freedesktop.portal.Settings', 'Read', 'ss', 'v',
    "ret = dbus.UInt32(self.props['org.freedesktop.portal.Settings']['Scheme'], variant_level=2)")
)py");
    }

    void setScheme(int scheme) {
        script("dbus.Interface(portal, 'org.freedesktop.DBus.Properties').Set('org.freedesktop.portal.Settings', "
               "'Scheme', dbus.UInt32(" +
               std::to_string(scheme) + "))\n" +
               "mock.EmitSignal('org.freedesktop.portal.Settings', 'SettingChanged', 'ssv', "
               "['org.freedesktop.appearance', 'color-scheme', dbus.UInt32(" +
               std::to_string(scheme) + ", variant_level=1)])\n");
    }

private:
    static constexpr const char* python = "/usr/bin/python3";

    void script(const std::string& lines) {
        const std::string program = "import dbus\n"
                                    "portal = dbus.SessionBus().get_object('org.freedesktop.portal.Desktop', "
                                    "'/org/freedesktop/portal/desktop')\n"
                                    "mock = dbus.Interface(portal, 'org.freedesktop.DBus.Mock')\n" +
                                    lines;
        test::ChildProcess run({python, "-c", program}, {bus_.environment(), folder_.path() / "script.log"});
        if (run.wait() != 0) {
            throw std::runtime_error(run.log());
        }
    }

    const test::PrivateSessionBus& bus_;
    test::TemporaryFolder folder_;
    test::ChildProcess service_;
};

TEST(LinuxDesktopAppearanceTest, FollowsThePortalsColourSchemeAsItChanges) {
    const test::ScopedEnvironment environment(test::sharedSessionBus().environment());
    MockPortal portal(test::sharedSessionBus());
    portal.setScheme(1);
    SimulatedScheduler scheduler;
    LinuxDesktopAppearance appearance(scheduler, nullptr);
    int changeCount = 0;
    const Subscription observing = appearance.observe([&] { ++changeCount; });
    EXPECT_EQ(appearance.colorScheme(), ColorScheme::noPreference) << "nothing waits for the portal";

    const auto waitFor = [&](ColorScheme scheme) {
        EXPECT_TRUE(test::waitUntil([&] {
            QCoreApplication::processEvents();
            scheduler.runUntilIdle();
            return appearance.colorScheme() == scheme;
        })) << static_cast<int>(scheme);
    };
    waitFor(ColorScheme::dark);
    portal.setScheme(2);
    waitFor(ColorScheme::light);
    portal.setScheme(0);
    waitFor(ColorScheme::noPreference);
    EXPECT_EQ(changeCount, 3);
}

TEST(LinuxDesktopAppearanceTest, TellsTheThemesOfADarkDesktop) {
    EXPECT_EQ(LinuxDesktopAppearance::schemeOfTheme("Adwaita-dark"), ColorScheme::dark);
    EXPECT_EQ(LinuxDesktopAppearance::schemeOfTheme("Adwaita"), ColorScheme::light);
    EXPECT_EQ(LinuxDesktopAppearance::schemeOfTheme("Darkness"), ColorScheme::light);
}

} // namespace
} // namespace parvex::platform
