#include "platform/linux/x11/XSettingsWatcher.h"

#include "platform/sim/SimulatedSystemLog.h"
#include "tests/desktop/DummyXorg.h"
#include "tests/desktop/ThemeAnnouncer.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

namespace parvex::platform {
namespace {

class XSettingsWatcherTest : public testing::Test {
protected:
    [[nodiscard]] std::optional<std::string> theme() const {
        return watcher.settings() ? watcher.settings()->text("Net/ThemeName") : std::nullopt;
    }

    void waitForTheme(const std::optional<std::string>& expected) {
        EXPECT_TRUE(test::waitUntil([&] {
            runLoop.dispatch();
            return theme() == expected;
        })) << "still "
            << theme().value_or("nothing");
    }

    SimulatedSystemLog log;
    RunLoop runLoop{log};
    test::DummyXorg server;
    std::unique_ptr<X11Connection> connection = X11Connection::open(runLoop, server.display());
    XSettingsWatcher watcher{*connection};
    int changeCount = 0;
    Subscription counting = watcher.observe([this] { ++changeCount; });
};

TEST_F(XSettingsWatcherTest, FollowsTheManagerAsItComesChangesGoesAndIsReplaced) {
    EXPECT_EQ(watcher.settings(), std::nullopt);

    std::optional<test::ThemeAnnouncer> manager(std::in_place, server.display(), "Adwaita");
    waitForTheme("Adwaita");
    manager->announce("Adwaita-dark");
    waitForTheme("Adwaita-dark");
    manager->withdraw();
    waitForTheme(std::nullopt);
    manager.emplace(server.display(), "Greybird-dark");
    waitForTheme("Greybird-dark");

    EXPECT_EQ(changeCount, 4);
}

TEST_F(XSettingsWatcherTest, AManagerThatCameFirstIsReadAtOnce) {
    const test::ThemeAnnouncer manager(server.display(), "Adwaita-dark");
    const XSettingsWatcher later(*connection);

    ASSERT_TRUE(later.settings().has_value());
    EXPECT_EQ(later.settings()->text("Net/ThemeName"), "Adwaita-dark");
}

} // namespace
} // namespace parvex::platform
