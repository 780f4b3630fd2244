#include "libs/finder-features/FinderOpenRequestRelay.h"
#include "libs/foundation/Text.h"
#include "tests/desktop/PrivateDesktop.h"

#include <csignal>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

namespace parvex::test {
namespace {

using testing::HasSubstr;

class ApplicationTest : public testing::Test {
protected:
    ChildProcess& start(PrivateDesktop::Options options = {}) {
        desktop.emplace(std::move(options));
        ChildProcess& application = desktop->launchApplication();
        waitForLogLine("application did launch");
        return application;
    }

    void waitForLogLine(std::string_view message) {
        desktop->waitUntil(message, [&] { return logLineCount(message) > 0; });
    }

    int logLineCount(std::string_view message) {
        const std::string log = desktop->output();
        return static_cast<int>(std::ranges::count_if(text::split(log, '\n', text::EmptyPieces::drop),
                                                      [&](auto line) { return text::contains(line, message); }));
    }

    void expectCleanExit(ChildProcess& application) {
        EXPECT_EQ(application.wait(), 0) << application.log();
        EXPECT_EQ(logLineCount("quit clean-up finished"), 1);
    }

    std::optional<PrivateDesktop> desktop;
};

TEST_F(ApplicationTest, TheTrayIconOpensTheMenuAndQuitCleansUpOnce) {
    ChildProcess& application = start();
    desktop->chooseFromStatusMenu({"Help", "About"});
    desktop->waitForControl("Parvex Pro");
    desktop->pressKey("About Parvex Pro", "Escape");
    desktop->waitForWindowToClose("About Parvex Pro");

    desktop->chooseFromStatusMenu({"Quit"});
    expectCleanExit(application);
}

TEST_F(ApplicationTest, TheTrayIconNamesTheApplicationWhileThePointerRestsOnIt) {
    start();
    desktop->pointAtStatusItem();
    const Control icon = desktop->waitForStatusItem();
    const Control name = desktop->waitForControl("Parvex Pro");
    EXPECT_GE(name.y, icon.y + icon.height);

    desktop->xdotool({"mousemove", "200", "400"});
    desktop->waitUntil("the name gone",
                       [&] { return std::ranges::count(desktop->controls(), "Parvex Pro", &Control::name) == 0; });
}

TEST_F(ApplicationTest, ASignalCleansUpOnceWhileTheMenuIsOpen) {
    ChildProcess& application = start();
    desktop->openStatusMenu();
    application.signal(SIGTERM);
    expectCleanExit(application);
}

TEST_F(ApplicationTest, ASignalCleansUpOnceAndAnswersNothingWhileAnAlertIsUp) {
    ChildProcess& application = start();
    desktop->chooseFromStatusMenu({"Settings", "Language", "English"});
    EXPECT_EQ(desktop->waitForControl("Relaunch").windowTitle, "Parvex Pro");
    application.signal(SIGTERM);
    expectCleanExit(application);
}

TEST_F(ApplicationTest, ASecondStartHandsOverAndExits) {
    ChildProcess& first = start();
    // A file that no feature opens is named to the user, by the instance that was running.
    const Path archive = desktop->home() / "Photos.zip";
    writeFile(archive, "PK");
    EXPECT_EQ(desktop->launchApplication({archive.string()}).wait(), 0);
    waitForLogLine("no feature opens");
    EXPECT_EQ(desktop->waitForControl("Parvex Pro cannot open “Photos.zip”").windowTitle, "Parvex Pro");
    desktop->click("OK");
    EXPECT_FALSE(desktop->isMenuOpen());

    EXPECT_EQ(desktop->launchApplication().wait(), 0);
    desktop->waitForControl("Quit", Control::Place::menu);
    desktop->waitForStatusItem();
    EXPECT_TRUE(desktop->isMenuOpen());
    EXPECT_TRUE(first.isRunning());
    EXPECT_EQ(logLineCount("application did launch"), 1);
}

// A session manager restarts a program with the toolkit's "-session <id>", which names no file.
TEST_F(ApplicationTest, TheIdentifierThatASessionManagerGivesIsNoFile) {
    for (const auto appearance : {PrivateDesktop::Appearance::light, PrivateDesktop::Appearance::dark}) {
        const bool isDark = appearance == PrivateDesktop::Appearance::dark;
        SCOPED_TRACE(isDark ? "dark" : "light");
        desktop.reset();
        desktop.emplace(PrivateDesktop::Options{.appearance = appearance});
        const Path archive = desktop->home() / "Photos.zip";
        writeFile(archive, "PK");
        desktop->launchApplication({"-session", "2a9cf75c3-17d4-4bd0-a1f2_1798630000_123456", archive.string()});
        EXPECT_EQ(desktop->waitForControl("Parvex Pro cannot open “Photos.zip”").windowTitle, "Parvex Pro");
        desktop->saveScreenshot(desktop->snapshotFolder() /
                                fmt::format("session-identifier-{}.png", isDark ? "dark" : "light"));
        desktop->click("OK");
        desktop->waitForWindowToClose("Parvex Pro");
        EXPECT_EQ(logLineCount("no feature opens"), 1);
    }
}

TEST_F(ApplicationTest, EachDesktopOfTheUserHasItsOwnInstanceWhichTakesTheDesktopsOwnRequests) {
    ChildProcess& first = start();
    const std::optional<std::string> firstDisplay = desktop->environment()["DISPLAY"];
    const ChildProcess& server =
        desktop->launch({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"});
    std::optional<std::string> secondDisplay;
    desktop->waitUntil("the second X server", [&] {
        const std::string log = server.log();
        for (const std::string_view line : text::split(log, '\n', text::EmptyPieces::drop)) {
            if (std::ranges::all_of(line, [](char character) { return character >= '0' && character <= '9'; })) {
                secondDisplay = ":" + std::string(line);
            }
        }
        return secondDisplay.has_value();
    });
    desktop->environment()["DISPLAY"] = secondDisplay;

    ChildProcess& second = desktop->launchApplication();
    desktop->waitUntil("the second instance", [&] { return text::contains(second.log(), "application did launch"); });
    const Path folder = desktop->home() / "made";
    std::filesystem::create_directories(folder);
    const auto request = finder::FinderOpenRequest::make(
        Uuid::random(), finder::FinderOpenRequestRelay::newFileRequestIdentifier, {finder::FileUrl::folder(folder)},
        finder::FileUrl::folder(folder), {}, std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now()));
    const auto relayUrl = finder::FinderOpenRequestRelay::openRequestURL(request, "com.vellomarco.ParvexPro");
    ASSERT_TRUE(relayUrl);
    EXPECT_EQ(desktop->launchApplication({std::string(relayUrl->text())}).wait(), 0);
    desktop->waitUntil("the new file", [&] { return std::filesystem::exists(folder / "Untitled.txt"); });
    EXPECT_THAT(second.log(), HasSubstr("finder request received"));

    desktop->environment()["DISPLAY"] = firstDisplay;
    EXPECT_EQ(desktop->launchApplication({"unknown-scheme://item"}).wait(), 0);
    desktop->waitUntil("the first instance to hear of it",
                       [&] { return text::contains(first.log(), "no feature opens"); });
    EXPECT_THAT(first.log(), testing::Not(HasSubstr("finder request received")));
    EXPECT_THAT(second.log(), testing::Not(HasSubstr("no feature opens")));
    EXPECT_TRUE(first.isRunning());
    EXPECT_TRUE(second.isRunning());
}

TEST_F(ApplicationTest, WithoutATrayItSaysHowToReachTheMenuAndTheIconAppearsWhenOneComes) {
    ChildProcess& application = start({.tray = PrivateDesktop::Tray::absent});
    desktop->waitForControl("The icon of Parvex Pro appears once a tray starts. Until then, start Parvex Pro again to "
                            "open its menu.");
    desktop->click("OK");
    desktop->launchApplication();
    desktop->waitForControl("Quit", Control::Place::menu);
    desktop->chooseFromStatusMenu({"Help", "About"});
    desktop->waitForWindow("About Parvex Pro");

    desktop->startTray();
    desktop->chooseFromStatusMenu({"Quit"});
    expectCleanExit(application);
}

// Left up, the note would take the click for itself: a click on the icon brings a question forward.
TEST_F(ApplicationTest, TheFirstClickOnTheIconOfATrayThatCameLateOpensTheMenu) {
    start({.tray = PrivateDesktop::Tray::absent});
    const std::string note =
        "The icon of Parvex Pro appears once a tray starts. Until then, start Parvex Pro again to open its menu.";
    desktop->waitForControl(note);
    desktop->startTray();
    desktop->openStatusMenu();
    EXPECT_EQ(std::ranges::count(desktop->controls(), note, &Control::name), 0);
}

TEST_F(ApplicationTest, TheFirstLaunchShowsThePermissionsAndALanguageRelaunches) {
    ChildProcess& application = start({.launch = PrivateDesktop::Launch::first});
    desktop->waitForWindow("App Permissions");
    desktop->click("Done");
    desktop->waitForWindowToClose("App Permissions");

    desktop->chooseFromStatusMenu({"Settings", "Language", "English"});
    desktop->click("Relaunch");
    expectCleanExit(application);
    desktop->chooseFromStatusMenu({"Settings", "Language"});
    EXPECT_TRUE(desktop->waitForControl("English", Control::Place::menu).isChecked);

    ChildProcess& relaunched = desktop->adoptRunningApplication();
    relaunched.signal(SIGTERM);
    EXPECT_EQ(relaunched.wait(), 0);
}

TEST_F(ApplicationTest, WithoutADisplayItSaysSoAndCanStillRemoveItsLoginItem) {
    desktop.emplace(PrivateDesktop::Options{.tray = PrivateDesktop::Tray::absent});
    desktop->environment()["DISPLAY"] = std::nullopt;
    ChildProcess& application = desktop->launchApplication();
    EXPECT_EQ(application.wait(), 1);
    EXPECT_THAT(application.log(), HasSubstr("No display could be opened."));

    const Path loginItem = desktop->home() / ".config/autostart/com.vellomarco.ParvexPro.desktop";
    writeFile(loginItem, fmt::format("[Desktop Entry]\nType=Application\nExec=\"{}\"\n",
                                     PrivateDesktop::applicationProgram().string()));
    EXPECT_EQ(desktop->launchApplication({"--cindral-unregister-login-item-and-exit"}).wait(), 0);
    EXPECT_FALSE(std::filesystem::exists(loginItem));
}

// So that a program's own failure, which ends it with 1, is told from a sanitizer's report. Here the leak checker is
// told to take what the globals hold for leaked, which any run reports.
TEST_F(ApplicationTest, ASanitizerReportEndsTheProgramWithAStatusOfItsOwn) {
    if (!PrivateDesktop::sanitizerExitStatus) {
        GTEST_SKIP() << "Built without the sanitizers";
    }
    desktop.emplace(PrivateDesktop::Options{.tray = PrivateDesktop::Tray::absent});
    std::optional<std::string>& leakOptions = desktop->environment()["LSAN_OPTIONS"];
    leakOptions = *leakOptions + ":use_globals=0";
    ChildProcess& application = desktop->launchApplication({"--cindral-unregister-login-item-and-exit"});
    EXPECT_EQ(application.wait(), PrivateDesktop::sanitizerExitStatus);
    EXPECT_THAT(application.log(), HasSubstr("LeakSanitizer"));
}

// An application that the test leaves running quits as the desktop goes, and a report then fails the test.
TEST_F(ApplicationTest, AReportAsTheApplicationQuitsWithTheDesktopFailsTheTest) {
    if (!PrivateDesktop::sanitizerExitStatus) {
        GTEST_SKIP() << "Built without the sanitizers";
    }
    EXPECT_NONFATAL_FAILURE(
        {
            desktop.emplace();
            std::optional<std::string>& leakOptions = desktop->environment()["LSAN_OPTIONS"];
            leakOptions = *leakOptions + ":use_globals=0";
            desktop->launchApplication();
            waitForLogLine("application did launch");
            desktop.reset();
        },
        fmt::format("ended with {}", *PrivateDesktop::sanitizerExitStatus));
}

} // namespace
} // namespace parvex::test
