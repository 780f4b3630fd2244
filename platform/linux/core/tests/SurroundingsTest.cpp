#include "platform/linux/core/Bundles.h"
#include "platform/linux/core/CurrentSystemInfo.h"
#include "platform/linux/core/LinuxSystemLog.h"
#include "platform/linux/core/UserFolders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::platform {
namespace {

class SurroundingsTest : public testing::Test, public test::SimulatedMachine {
protected:
    test::ScopedEnvironment environment{{
        {"HOME", disk.makeLink("linked-home", "home")},
        {"TMPDIR", disk / "tmp"},
        {"XDG_CONFIG_HOME", std::nullopt},
        {"XDG_DATA_HOME", "relative/is/ignored"},
        {"XDG_CACHE_HOME", disk / "cache"},
    }};
};

TEST_F(SurroundingsTest, FoldersFollowTheEnvironmentWithLinksResolved) {
    disk.write("home/.config/user-dirs.dirs", "# XDG_DESKTOP_DIR=\"/no\"\nXDG_DESKTOP_DIR=\"$HOME/Mein Tisch\"\n");
    const Folders found = userFolders(files);
    EXPECT_EQ(found.applicationSupport, disk / "home/.local/share");
    EXPECT_EQ(found.caches, disk / "cache");
    EXPECT_EQ(found.desktop, disk / "home/Mein Tisch");
    EXPECT_EQ(disk.permissions(found.temporary), 0700);
    EXPECT_THAT(disk.list("home"), testing::ElementsAre(".config"));
}

TEST_F(SurroundingsTest, ATemporaryFolderThatIsNotPrivateIsPassedOver) {
    const Path usual = userFolders(files).temporary;
    EXPECT_EQ(parentFolder(usual), disk / "tmp");
    files.setPermissions(usual, 0777);
    EXPECT_EQ(parentFolder(userFolders(files).temporary), disk / "cache");

    disk.remove(usual);
    disk.makeLink(usual, disk.path());
    EXPECT_EQ(parentFolder(userFolders(files).temporary), disk / "cache");
}

TEST_F(SurroundingsTest, ABundleNeedsAReadableInfoList) {
    disk.write("A.app/Contents/Info.plist",
               "<plist><dict><key>CFBundleIdentifier</key><string>org.example.A</string></dict></plist>");
    disk.write("B.app/Contents/Info.plist", "<plist><dict>");
    EXPECT_EQ(loadBundle(files, disk / "A.app/").value().identifier(), "org.example.A");
    EXPECT_FALSE(loadBundle(files, disk / "B.app"));
    EXPECT_FALSE(loadBundle(files, disk / "C.app"));
    EXPECT_EQ(mainBundle(files).identifier(), std::nullopt);
}

TEST_F(SurroundingsTest, LocalesBecomeLanguageTags) {
    environment.set("LANGUAGE", "pt_BR:de_DE");
    environment.set("LC_ALL", "de_DE.UTF-8@euro");
    EXPECT_THAT(currentSystemInfo(files).preferredLanguages, testing::ElementsAre("pt-BR", "de-DE"));
    environment.set("LANGUAGE", std::nullopt);
    environment.set("LC_ALL", "C.UTF-8");
    EXPECT_THAT(currentSystemInfo(files).preferredLanguages, testing::ElementsAre("en"));
}

TEST_F(SurroundingsTest, TheArchitectureIsTheProductsNameForTheBuild) {
    EXPECT_THAT(currentSystemInfo(files).architecture, testing::AnyOf("arm64", "x86_64"));
}

TEST_F(SurroundingsTest, TheLogWritesOneLineWithoutPrivateValues) {
    environment.set("PARVEX_LOG_STDERR", "1");
    LinuxSystemLog log;
    testing::internal::CaptureStderr();
    Logger(log, "app", "area").debug("id={} path={}", std::string("a\nb"), Private{"/secret"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "debug [app:area] id=a b path=<private>\n");
}

} // namespace
} // namespace parvex::platform
