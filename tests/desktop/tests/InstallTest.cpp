#include "libs/foundation/Text.h"
#include "tests/desktop/PrivateDesktop.h"
#include "tests/support/SourcePath.h"

#include <gmock/gmock.h>

namespace parvex::test {
namespace {

/// The bundle as `make install` puts it into a user's home, opened the way a file manager opens a file.
class InstallTest : public testing::Test {
protected:
    InstallTest() {
        // The plug-in would go into the system's own folder.
        desktop.environment()["THUNAR_PLUGIN_FOLDER"] = "";
        writeFile(safe, readFile(sourcePath("libs/secure-archive/tests/fixtures/sample.safe")));
    }

    std::string installer(const std::string& command) {
        std::vector<std::string> arguments{sourcePath("scripts/install-bundle"), command};
        if (command == "install") {
            arguments.push_back(PrivateDesktop::builtBundle());
        }
        return desktop.run(arguments);
    }

    void openTheSafe() {
        desktop.run({"gio", "open", safe});
        desktop.waitForControl("Password");
        desktop.click("Cancel");
        desktop.waitUntil("the password prompt to close", [&] {
            const auto controls = desktop.controls();
            return std::ranges::none_of(controls, [](const Control& control) { return control.name == "Password"; });
        });
    }

    PrivateDesktop desktop;
    Path safe = desktop.home() / "Tax #1.safe";
    Path installed = desktop.home() / "Applications/Parvex Pro.app";
};

TEST_F(InstallTest, AnOpenedSafeReachesTheInstalledApplicationAlsoWhenItRunsAndUninstallingKeepsTheSettings) {
    installer("install");
    EXPECT_TRUE(std::filesystem::exists(installed / "Contents/MacOS/ParvexPro"));
    EXPECT_EQ(text::trimmed(desktop.run({"xdg-mime", "query", "default", "x-scheme-handler/tollickpro"})),
              "com.vellomarco.ParvexPro.desktop");
    EXPECT_THAT(desktop.run({"gio", "info", "-a", "standard::content-type", safe}),
                testing::HasSubstr("application/x-parvex-safe"));

    openTheSafe();
    // Now it runs, and the second start hands the file over to it.
    openTheSafe();
    desktop.chooseFromStatusMenu({"Quit"});
    desktop.waitUntil("the application to end", [&] { return !desktop.isMenuOpen() && desktop.controls().empty(); });

    const Path settings = desktop.home() / ".config/parvex";
    EXPECT_TRUE(std::filesystem::exists(settings));
    installer("uninstall");
    EXPECT_FALSE(std::filesystem::exists(installed));
    EXPECT_FALSE(
        std::filesystem::exists(desktop.home() / ".local/share/applications/com.vellomarco.ParvexPro.desktop"));
    EXPECT_TRUE(std::filesystem::exists(settings));
}

} // namespace
} // namespace parvex::test
