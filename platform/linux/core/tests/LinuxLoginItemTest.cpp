#include "platform/linux/core/tests/CoreServicesFixture.h"

namespace parvex::platform {
namespace {

class LinuxLoginItemTest : public CoreServicesFixture {
protected:
    const Path entry = "home/.config/autostart/test.own.desktop";
};

TEST_F(LinuxLoginItemTest, QuotesTheProgramAndRemovesItsEntryAgain) {
    const Bundle bundle{"/a \"b\" $c\\ 5%\nHidden=true/Own.app", core.bundle.info};
    LinuxLoginItem item(core.files, bundle, core.desktopFolders.autostart);
    EXPECT_EQ(item.status(), ServiceStatus::notRegistered);

    item.registerService();
    EXPECT_THAT(disk.read(entry),
                testing::HasSubstr(R"(Exec="/a \\"b\\" \\$c\\\\ 5%%\nHidden=true/Own.app/Contents/MacOS/Program")"));
    EXPECT_THAT(disk.read(entry), testing::HasSubstr("\nIcon=test.own\n"));
    EXPECT_EQ(item.status(), ServiceStatus::enabled);
    EXPECT_EQ(core.loginItem.status(), ServiceStatus::notRegistered) << "another copy";

    item.unregisterService();
    EXPECT_FALSE(disk.exists(entry));
    EXPECT_NO_THROW(item.unregisterService());
}

TEST_F(LinuxLoginItemTest, AnEntryThatTheUserSwitchedOffCanBeRegisteredAgain) {
    for (const std::string line : {"Hidden=true\n", "X-GNOME-Autostart-enabled=false\n"}) {
        core.loginItem.registerService();
        EXPECT_EQ(core.loginItem.status(), ServiceStatus::enabled);
        disk.write(entry, disk.read(entry) + line);
        EXPECT_EQ(core.loginItem.status(), ServiceStatus::notRegistered) << line;
    }
}

TEST_F(LinuxLoginItemTest, ReportsAFolderThatCannotBeMade) {
    disk.write("home/.config/autostart");
    EXPECT_THROW(core.loginItem.registerService(), ServiceError);
}

} // namespace
} // namespace parvex::platform
