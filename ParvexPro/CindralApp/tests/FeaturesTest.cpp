#include "ParvexPro/CindralApp/Features.h"

#include "ParvexPro/CindralApp/ProMenuDelegate.h"
#include "libs/finder-features/FinderOpenRequestRelay.h"
#include "libs/shared-core/AppIdentity.h"
#include "tests/support/LinuxWording.h"
#include "tests/support/SimulatedMachine.h"
#include "tests/support/ui/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>

#include <set>

#include <gmock/gmock.h>

namespace parvex::app {
namespace {

/// The application with all its real features, on a laptop with one monitor beside it.
class FeaturesTest : public testing::Test, public test::SimulatedMachine {
protected:
    static constexpr platform::DisplayId panel = platform::SimulatedDisplays::builtIn;
    static constexpr platform::DisplayId monitor = 2;
    static constexpr platform::KeyCode keyD = 2;
    static constexpr platform::KeyCode keyM = 46;

    FeaturesTest() {
        displays.connect(panel);
        displays.connect(monitor);
        delegate.emplace(services(), makeFeatures, [] {});
        delegate->applicationDidFinishLaunching();
        scheduler.advance(10s);
    }

    void pressWithControlCommand(platform::KeyCode keyCode) {
        EXPECT_TRUE(hotKeys.press(keyCode, platform::modifiers::control | platform::modifiers::command));
        scheduler.advance(10s);
    }

    std::optional<ProMenuDelegate> delegate;
};

TEST_F(FeaturesTest, TheMirroringShortcutMirrorsAndUnmirrors) {
    pressWithControlCommand(keyM);
    EXPECT_EQ(displays.infos.at(panel).mirrors, monitor);
    pressWithControlCommand(keyM);
    EXPECT_FALSE(displays.infos.at(panel).mirrors);
}

TEST_F(FeaturesTest, TheDimShortcutDimsAndTheSleepShortcutsEndThatAndSleep) {
    pressWithControlCommand(keyD);
    EXPECT_EQ(displayGamma.white(monitor), 0);
    EXPECT_EQ(power.sleepRequestCount, 0);

    pressWithControlCommand(platform::keys::returnKey);
    pressWithControlCommand(platform::keys::keypadEnter);
    EXPECT_EQ(displayGamma.white(monitor), 1);
    EXPECT_EQ(power.sleepRequestCount, 2);

    delegate->applicationWillTerminate();
    EXPECT_TRUE(hotKeys.registered.empty());
}

TEST_F(FeaturesTest, TheMenuKeepsItsOrderAndFitsASmallScreenAndTheShellsWindowsShowInBothAppearances) {
    QMenu& menu = delegate->menu();
    menu.resize(menu.sizeHint());
    EXPECT_LE(menu.height(), 800);
    test::snapshot(menu, "status-menu");
    EXPECT_THAT(test::menuTitles(menu),
                testing::ElementsAre(testing::_, testing::_, "-", "Auto Blackout", "Built-in Mirroring", "Brightness",
                                     "Contrast", "Keyboard Brightness", "Change Resolution", "Dim Displays", "Sleep",
                                     "-", "Window Arrangement", "Active Window Highlight", "Mouse & Keyboard",
                                     "Global Shortcuts...", "-", "Wi-Fi", "Audio Mixer", "Finder Context Menus",
                                     "Secure Pocket", "-", "Settings", "Help", "Quit"));
    EXPECT_THAT(test::menuTitles(test::submenu(menu, "Settings")),
                testing::ElementsAre("Start at Login", "Login Items Settings...", "Appearance...",
                                     "Audio Mixer Settings...", "Language", "App Permissions..."));
    EXPECT_THAT(test::menuTitles(test::submenu(menu, "Help")),
                testing::ElementsAre("Check for Updates...", "Report a Bug...", "Suggest a Feature...",
                                     "Send Feedback...", "Privacy Notice", "About"));

    test::trigger(menu, "About");
    QWidget* about = test::visibleWindow("About Parvex Pro");
    ASSERT_NE(about, nullptr);
    EXPECT_THAT(test::visibleTexts(*about), testing::Contains("Parvex Pro"));
    test::snapshot(*about, "about");

    test::trigger(menu, "App Permissions...");
    QWidget* permissions = test::visibleWindow("App Permissions");
    ASSERT_NE(permissions, nullptr);
    EXPECT_LE(permissions->height(), 800);
    test::snapshot(*permissions, "app-permissions-all");
}

TEST_F(FeaturesTest, ThePermissionsWindowLeavesOutWhatThisDesktopGivesEveryProgram) {
    test::trigger(delegate->menu(), "App Permissions...");
    QWidget& window = *test::visibleWindow("App Permissions");
    const std::vector<std::string> rows{"Accessibility", "Input Monitoring", "System Audio Recording", "Location",
                                        "Finder Extension"};
    EXPECT_THAT(test::visibleTexts(window), testing::IsSupersetOf(rows));

    // As on X11 with PipeWire, which also give them to every program; input would be missing under Wayland.
    permissions.isAskedOf = false;
    location.isAskedOf = false;
    audio.isAccessAskedOf = false;
    permissions.revoke(platform::Permission::inputMonitoring);
    scheduler.advance(1s);
    test::settle();
    const auto shown = test::visibleTexts(window);
    for (const char* row : {"Accessibility", "System Audio Recording", "Location"}) {
        EXPECT_THAT(shown, testing::Not(testing::Contains(row)));
    }
    EXPECT_THAT(shown, testing::IsSupersetOf({"Input Monitoring", "Not Granted", "Finder Extension"}));
}

TEST_F(FeaturesTest, EachKindThatTheProgramSaysItOpensIsTakenByAFeatureAndAnyOtherFileIsNamed) {
    const auto fileUrl = [&](const char* name) { return Url::fromPath(disk.write(name, "data")); };
    const finder::FinderOpenRequest relayed{Uuid::random(), "com.example.unknown", {disk.path().string()}, {}, {},
                                            scheduler.now()};
    const std::vector<Url> taken{
        fileUrl("Taxes.safe"),
        fileUrl("notes.qnpocket"),
        *Url::parse("tollickpro://secure-pocket/drop/D1?t=T"),
        *Url::parse("tollickpro://secure-pocket/share/S1?t=T#k=" + std::string(43, 'A')),
        *finder::FinderOpenRequestRelay::openRequestURL(relayed, appBundleIdentifier(bundle)),
    };
    // A Safe, a package, a drop link, a Secure Link and a request of the file manager's extension.
    for (const Url& url : taken) {
        dialogs.willPressEscape();
        openedUrls.send({url});
        scheduler.advance(1s);
        EXPECT_THAT(dialogs.alertTitles(), testing::Not(testing::Contains(testing::HasSubstr("cannot open"))))
            << url.text();
    }
    EXPECT_TRUE(systemLog.contains("finder request received requestID=" + relayed.id.text()));

    openedUrls.send({fileUrl("Photos.zip")});
    EXPECT_EQ(dialogs.alertTitles().back(), "Parvex Pro cannot open “Photos.zip”");
}

/// The application as a user of this desktop reads it, through the English table that it ships.
class ShownWordsTest : public testing::Test, public test::SimulatedMachine {
protected:
    ShownWordsTest() {
        displays.connect(platform::SimulatedDisplays::builtIn);
        displays.connect(2);
        delegate.emplace(services(), makeFeatures, [] {});
        delegate->applicationDidFinishLaunching();
        scheduler.advance(10s);
    }

    /// Every row of the menu and its submenus, and every text of the windows on screen, pop-up items included.
    static void expectNoForeignWord(const QMenu& menu, std::set<std::string>& seen) {
        for (const QAction* action : menu.actions()) {
            const std::string title = action->text().toStdString();
            if (seen.insert(title).second) {
                EXPECT_EQ(test::foreignWord(title), std::nullopt) << title;
            }
            if (action->menu() != nullptr) {
                expectNoForeignWord(*action->menu(), seen);
            }
        }
    }

    static void expectNoForeignWordInWindows(std::set<std::string>& seen) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible()) {
                continue;
            }
            std::vector<std::string> texts = test::visibleTexts(*window);
            for (const QComboBox* popUp : window->findChildren<QComboBox*>()) {
                for (int index = 0; index < popUp->count(); ++index) {
                    texts.push_back(popUp->itemText(index).toStdString());
                }
            }
            for (const std::string& text : texts) {
                if (seen.insert(text).second) {
                    EXPECT_EQ(test::foreignWord(text), std::nullopt)
                        << window->windowTitle().toStdString() << ": " << text;
                }
            }
        }
    }

    test::ShippedEnglishTable words{*this};
    std::optional<ProMenuDelegate> delegate;
};

TEST_F(ShownWordsTest, NoRowOrWindowNamesTheOtherSystem) {
    QMenu& menu = delegate->menu();
    std::set<std::string> seen;
    expectNoForeignWord(menu, seen);
    EXPECT_THAT(seen, testing::IsSupersetOf({"Startup Applications...", "File Manager Plug-in: Unavailable",
                                             "Restore Minimized (Active App)"}));

    for (const std::vector<std::string_view>& path : std::vector<std::vector<std::string_view>>{
             {"Settings", "App Permissions..."},
             {"File Manager Context Menus", "File Manager Actions..."},
             {"Global Shortcuts..."},
             {"Mouse & Keyboard", "Remapping Settings..."},
             {"Settings", "Audio Mixer Settings..."},
         }) {
        const QMenu* parent = &menu;
        for (std::size_t step = 0; step + 1 < path.size(); ++step) {
            parent = &test::submenu(*parent, path[step]);
        }
        test::trigger(*parent, path.back());
        test::settle();
    }
    expectNoForeignWordInWindows(seen);
    test::snapshot(*test::visibleWindow("App Permissions"), "app-permissions-english");
    test::snapshot(*test::visibleWindow("File Manager Context Menus"), "finder-actions-english");
    EXPECT_THAT(seen, testing::IsSupersetOf({"Keyboard and Mouse Input", "Audio of Other Apps", "File Manager Plug-in",
                                             "Terminal", "Text Editor"}));
}

} // namespace
} // namespace parvex::app
