#include "tests/desktop/PrivateDesktop.h"
#include "tests/support/LoggedLines.h"
#include "tests/support/SourcePath.h"
#include "tests/support/WaitUntil.h"

#include <csignal>
#include <tuple>

#include <gmock/gmock.h>

namespace parvex::test {
namespace {

class SafesTest : public testing::Test {
protected:
    SafesTest() { writeFile(safe, readFile(sourcePath("libs/secure-archive/tests/fixtures/sample.safe"))); }

    /// On a loaded desktop a typed key can arrive twice or not at all, so what the field holds is checked, once it
    /// has had time to show what was typed.
    void enterPassword(const std::string& password) {
        constexpr int attempts = 3;
        const std::string shown(password.size(), '*');
        const auto holdsIt = [&] { return desktop.waitForControl("Password").value == shown; };
        for (int attempt = 0; !holdsIt(); ++attempt) {
            if (attempt == attempts) {
                throw std::runtime_error("The password field never held what was typed, but \"" +
                                         desktop.waitForControl("Password").value + "\".");
            }
            // A dialog that another process's request brought up may not have the focus yet: the click gives it.
            desktop.click("Password");
            desktop.xdotool({"key", "ctrl+a", "BackSpace"});
            desktop.xdotool({"type", password});
            std::ignore = waitUntil(holdsIt, 10s);
        }
        desktop.click("Continue");
    }

    void chooseEverythingAndTheProposedFolder() {
        enterPassword("correct horse battery");
        desktop.waitForControl("3 selected");
        desktop.click("Decrypt");
        desktop.waitForWindowToClose("Choose Items to Decrypt");
        desktop.waitForControl("Choose where to restore the contents.");
        desktop.click("Decrypt");
    }

    void waitForRestored(const std::string& name) {
        desktop.waitUntil(name, [&] { return std::filesystem::exists(restored / name); });
    }

    /// The file manager shows what was restored. Its window comes up in the middle of the screen whenever it is
    /// ready, and would take the clicks meant for the next dialog there.
    void closeTheRevealingFileManager() {
        const std::string window = lastComponent(restored.parent_path()) + " - Thunar";
        desktop.pressKey(window, "ctrl+w");
        desktop.waitForWindowToClose(window);
    }

    /// Names the folder of the Safe, which the system log must never show.
    static constexpr std::string_view marker = "Marker of my safes";

    PrivateDesktop desktop;
    Path safe = desktop.home() / marker / "Tax #1.safe";
    Path restored = desktop.home() / marker / "Tax #1 Contents";
};

TEST_F(SafesTest, AnOpenedSafeIsRestoredAndASecondTimeKeepsBoth) {
    desktop.launchApplication({safe});
    chooseEverythingAndTheProposedFolder();
    waitForRestored("readme.txt");
    desktop.waitForWindowToClose("Decrypting Safe");
    EXPECT_EQ(readFile(restored / "docs/nested/deep/pattern.bin").size(), 2500U);
    closeTheRevealingFileManager();

    writeFile(restored / "readme.txt", "edited");
    EXPECT_EQ(desktop.launchApplication({safe}).wait(), 0);
    chooseEverythingAndTheProposedFolder();
    desktop.waitForControl("Keep Both");
    desktop.click("Keep Both");
    waitForRestored("readme 2.txt");
    EXPECT_EQ(readFile(restored / "readme.txt"), "edited");

    std::string logged;
    const std::string output = desktop.output();
    for (const std::string_view line : text::split(output, '\n', text::EmptyPieces::drop)) {
        logged += text::contains(line, "[com.vellomarco.") ? std::string(line) + "\n" : "";
    }
    EXPECT_THAT(logged, testing::HasSubstr("[com.vellomarco.ParvexPro:"));
    EXPECT_THAT(keptLinesHolding(logged, marker), testing::IsEmpty());
}

TEST_F(SafesTest, AWrongPasswordIsReportedAndQuittingInADialogRestoresNothing) {
    ChildProcess& application = desktop.launchApplication({safe});
    enterPassword("wrong");
    desktop.waitForControl("The password is incorrect, or the secure archive is damaged.");
    const std::string alert = desktop.waitForControl("OK").windowTitle;
    desktop.click("OK");
    desktop.waitForWindowToClose(alert);

    EXPECT_EQ(desktop.launchApplication({safe}).wait(), 0);
    enterPassword("correct horse battery");
    desktop.waitForWindow("Choose Items to Decrypt");
    application.signal(SIGTERM);
    EXPECT_EQ(application.wait(), 0) << application.log();
    EXPECT_EQ(treeOf(safe.parent_path()).size(), 1U);
}

} // namespace
} // namespace parvex::test
