#include "ParvexPro/CindralApp/ProMenuDelegate.h"

#include "ParvexPro/CindralApp/LanguageChoice.h"
#include "ParvexPro/ui-kit/Menus.h"
#include "tests/support/SimulatedMachine.h"
#include "tests/support/ui/Widgets.h"

#include <QApplication>
#include <QWindow>

#include <qpa/qwindowsysteminterface.h>

namespace parvex::app {
namespace {

using platform::Permission;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using Events = std::vector<std::string>;

/// One row in one section, and a record of what the shell asked of it.
class RecordingFeature final : public ui::Feature {
public:
    RecordingFeature(std::string name, ui::MenuSection section, Events& events)
        : name_(std::move(name)), section_(section), events_(events) {}

    void start() override { events_.push_back("start " + name_); }
    void refreshMenu() override { ++refreshCount; }
    void menuWillOpen() override { isMenuOpen = true; }
    void menuDidClose() override { isMenuOpen = false; }
    std::vector<ui::PermissionEntry> permissionEntries() override { return permissions; }

    void stop() override {
        events_.push_back("stop " + name_);
        if (failsToStop) {
            throw Error("stuck");
        }
    }

    void buildMenu(ui::MenuSection section, QMenu& menu) override {
        if (section == section_) {
            ui::addAction(menu, ui::qt(name_), [] {});
        }
    }

    bool open(const Url& url) override {
        events_.push_back("offer " + url.scheme + " to " + name_);
        return url.scheme == name_;
    }

    int refreshCount = 0;
    bool isMenuOpen = false;
    bool failsToStop = false;
    std::vector<ui::PermissionEntry> permissions;

private:
    std::string name_;
    ui::MenuSection section_;
    Events& events_;
};

class ProMenuDelegateTest : public testing::Test {
protected:
    void launch() {
        delegate.reset();
        const auto makeFeatures = [this](const platform::Machine&, ui::Shell&) {
            FeatureList features;
            features.add<RecordingFeature>(QuitStep::displays, "displays", ui::MenuSection::displayActions, events);
            audio = &features.add<RecordingFeature>(QuitStep::audio, "audio", ui::MenuSection::audio, events);
            features.add<RecordingFeature>(QuitStep::finder, "finder", ui::MenuSection::settingsFeatures, events);
            return features;
        };
        delegate.emplace(machine.services(), makeFeatures, [this] { ++quitCount; });
        delegate->applicationDidFinishLaunching();
    }

    void choose(std::string_view title) { test::trigger(delegate->menu(), title); }

    /// The rows and separators that take up room.
    std::vector<std::string> drawnRows() {
        QMenu& menu = delegate->menu();
        std::vector<std::string> rows;
        for (QAction* action : menu.actions()) {
            if (!menu.actionGeometry(action).isEmpty()) {
                rows.push_back(action->isSeparator() ? "-" : ui::plain(action->text()));
            }
        }
        return rows;
    }

    void shipLanguages() {
        machine.disk.write(machine.bundle.resources() / "en.lproj/Localizable.strings");
        machine.disk.write(machine.bundle.resources() / "de.lproj/Localizable.strings");
    }

    /// Its rows are made when it first opens.
    QMenu& openLanguages() {
        QMenu& languages = test::submenu(delegate->menu(), "Language");
        Q_EMIT languages.aboutToShow();
        return languages;
    }

    test::SimulatedMachine machine;
    Events events;
    int quitCount = 0;
    RecordingFeature* audio = nullptr;
    std::optional<ProMenuDelegate> delegate;
};

TEST_F(ProMenuDelegateTest, TheDisplaysStopLastAndOnceWhateverElseFails) {
    launch();
    audio->failsToStop = true;
    choose("Quit");
    EXPECT_EQ(quitCount, 1);

    delegate->applicationWillTerminate();
    delegate.reset();

    EXPECT_THAT(events, ElementsAre("start displays", "start audio", "start finder", "stop finder", "stop audio",
                                    "stop displays"));
    EXPECT_FALSE(machine.openedUrls.isReceiving());
}

TEST_F(ProMenuDelegateTest, GroupsThatShowNothingLeaveNoSeparator) {
    launch();
    EXPECT_THAT(drawnRows(), ElementsAre("displays", "-", "audio", "-", "Settings", "Help", "Quit"));
    EXPECT_THAT(test::menuTitles(test::submenu(delegate->menu(), "Settings")),
                ElementsAre("finder", "Language", "App Permissions..."));

    test::menuAction(delegate->menu(), "audio").setVisible(false);
    EXPECT_THAT(drawnRows(), ElementsAre("displays", "-", "Settings", "Help", "Quit"));
}

TEST_F(ProMenuDelegateTest, ABurstOfRequestsIsOneRefreshAndQuittingCancelsIt) {
    launch();
    audio->refreshCount = 0;
    delegate->requestMenuRefresh("volume");
    machine.scheduler.advance(74ms);
    delegate->requestMenuRefresh("volume");
    EXPECT_EQ(audio->refreshCount, 0);
    machine.scheduler.advance(2ms);
    EXPECT_EQ(audio->refreshCount, 1);

    delegate->requestMenuRefresh("volume");
    delegate->applicationWillTerminate();
    machine.scheduler.advance(1min);
    EXPECT_EQ(audio->refreshCount, 1);
}

TEST(CoalescedRefreshTest, DifferingRequestsMergeAndDoNotColourTheNext) {
    using enum ui::Shell::StatusIcon;
    using Request = CoalescedRefresh::Request;
    platform::SimulatedScheduler scheduler;
    std::vector<Request> done;
    CoalescedRefresh refresh(scheduler, [&](const Request& request) { done.push_back(request); });

    refresh.request("volume", unchanged);
    refresh.request("blackout", redraw);
    refresh.request("volume", unchanged);
    scheduler.advance(1s);
    refresh.request("volume", unchanged);
    refresh.request("volume", unchanged);
    scheduler.advance(1s);

    EXPECT_THAT(done, ElementsAre(Request{"coalesced state change", redraw}, Request{"volume", unchanged}));
}

TEST_F(ProMenuDelegateTest, TheStatusMenuRequestShowsAFreshMenu) {
    launch();
    audio->refreshCount = 0;
    machine.distributedNotifications.post("com.vellomarco.ParvexPro.StatusMenuRequest");
    machine.scheduler.runUntilIdle();
    EXPECT_TRUE(delegate->menu().isVisible());
    EXPECT_TRUE(audio->isMenuOpen);
    EXPECT_EQ(audio->refreshCount, 1);

    delegate->closeMenu();
    EXPECT_FALSE(audio->isMenuOpen);
}

// On X11 the toolkit says that no window of the application is active only a while after the window that had the
// focus went, unless another takes it meanwhile, and then closes every open menu. The offscreen platform never says
// so by itself.
TEST_F(ProMenuDelegateTest, AMenuAskedForWhileAGoneWindowHasTheFocusOpensOnceThatIsSettled) {
    launch();
    QWidget window;
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), window.windowHandle());
    window.hide();
    machine.distributedNotifications.post("com.vellomarco.ParvexPro.StatusMenuRequest");
    machine.scheduler.runUntilIdle();
    QWindowSystemInterface::handleWindowActivated(nullptr);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(delegate->menu().isVisible());
    EXPECT_EQ(QGuiApplication::focusWindow(), delegate->menu().windowHandle());
}

TEST_F(ProMenuDelegateTest, AMenuAskedForWhileAGoneWindowKeepsTheFocusOpensAfterASecond) {
    launch();
    QWidget window;
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    window.hide();
    machine.distributedNotifications.post("com.vellomarco.ParvexPro.StatusMenuRequest");
    machine.scheduler.advance(0.9s);
    QApplication::processEvents();
    EXPECT_FALSE(delegate->menu().isVisible());
    machine.scheduler.advance(0.1s);
    EXPECT_TRUE(delegate->menu().isVisible());
}

TEST_F(ProMenuDelegateTest, WithoutATrayItSaysHowToReachTheMenuOnceTheTrayHadTimeToStart) {
    ASSERT_FALSE(StatusItem::hasTray()); // no test display has one
    launch();
    machine.scheduler.advance(9.9s);
    EXPECT_THAT(machine.dialogs.alerts, IsEmpty());
    machine.scheduler.advance(0.2s);
    EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("There is no tray on this desktop"));
    EXPECT_EQ(
        machine.dialogs.lastAlert().message,
        "The icon of Parvex Pro appears once a tray starts. Until then, start Parvex Pro again to open its menu.");
    machine.scheduler.advance(1min);
    EXPECT_EQ(machine.dialogs.alerts.size(), 1);
}

// A click on the icon while the note is up would only bring the note forward.
TEST_F(ProMenuDelegateTest, TheNoteThatThereIsNoTrayGoesTheMomentATrayComes) {
    bool wasUpUntilTheTray = false;
    machine.dialogs.willAnswer([&](platform::ShownAlert& note) {
        machine.scheduler.advance(1min);
        wasUpUntilTheTray = note.isOpen();
        machine.systemTray.start();
        EXPECT_TRUE(note.wasDismissed());
    });
    launch();
    machine.scheduler.advance(11s);
    EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("There is no tray on this desktop"));
    EXPECT_TRUE(wasUpUntilTheTray);
    EXPECT_EQ(machine.dialogs.unusedAnswerCount(), 0);
}

TEST_F(ProMenuDelegateTest, AnOpenedUrlGoesNoFurtherThanItsFeature) {
    launch();
    events.clear();
    machine.openedUrls.send({*Url::parse("audio:x"), *Url::parse("displays:x")});

    EXPECT_THAT(events, ElementsAre("offer audio to displays", "offer audio to audio", "offer displays to displays"));
    EXPECT_FALSE(delegate->menu().isVisible());
    EXPECT_THAT(machine.dialogs.alerts, IsEmpty());
}

TEST_F(ProMenuDelegateTest, AFileOrLinkThatNoFeatureOpensIsNamedWithTheKindsThatOpen) {
    launch();
    const Path photos = machine.disk.write("Holiday Photos.zip", "PK");
    machine.openedUrls.send(
        {Url::fromPath(photos), *Url::parse("unknown-scheme://item#key=secret"), *Url::parse("audio:x")});

    EXPECT_THAT(machine.dialogs.alertTitles(),
                ElementsAre("Parvex Pro cannot open “Holiday Photos.zip”", "Parvex Pro cannot open “unknown-scheme:”"));
    EXPECT_THAT(machine.dialogs.lastAlert().message, testing::HasSubstr("(.safe files)"));
    for (const auto& alert : machine.dialogs.alerts) {
        EXPECT_THAT(alert.title + alert.message, testing::Not(testing::HasSubstr("secret")));
    }
}

TEST_F(ProMenuDelegateTest, AFileThatIsNotThereIsSaidNotToExistRatherThanNotToOpen) {
    launch();
    const Path folder = machine.disk.path() / "Downloads";
    machine.disk.makeFolder("Downloads");
    std::filesystem::create_symlink(folder / "gone.zip", folder / "dangling.zip");
    machine.openedUrls.send({Url::fromPath(folder / "missing.zip"), Url::fromPath(folder / "dangling.zip")});

    EXPECT_THAT(machine.dialogs.alertTitles(),
                ElementsAre("“missing.zip” does not exist", "“dangling.zip” does not exist"));
    EXPECT_EQ(machine.dialogs.lastAlert().message, "There is no such file in “" + folder.string() + "”.");
}

TEST_F(ProMenuDelegateTest, PermissionsShowAtTheFirstLaunchOnlyAndOutwaitAPromptForTwelveSeconds) {
    machine.permissions.showsPrompt = true;
    launch();
    machine.scheduler.advance(13.4s);
    EXPECT_EQ(test::visibleWindow("App Permissions"), nullptr);
    machine.scheduler.advance(0.2s);
    EXPECT_NE(test::visibleWindow("App Permissions"), nullptr);

    launch();
    machine.scheduler.advance(1min);
    EXPECT_EQ(test::visibleWindow("App Permissions"), nullptr);
}

TEST_F(ProMenuDelegateTest, TheFirstLaunchPermissionsWaitForAnOpenMenuToClose) {
    launch();
    Q_EMIT delegate->menu().aboutToShow();
    machine.scheduler.advance(1min);
    EXPECT_EQ(test::visibleWindow("App Permissions"), nullptr);
    Q_EMIT delegate->menu().aboutToHide();
    machine.scheduler.advance(0s);
    EXPECT_NE(test::visibleWindow("App Permissions"), nullptr);
}

TEST_F(ProMenuDelegateTest, ThePermissionsWindowFollowsTheStateWhileItIsOpen) {
    machine.permissions.revoke(Permission::accessibility);
    launch();
    audio->permissions = {{.title = "System Audio",
                           .purpose = "Setting the volume of each application.",
                           .state = ui::PermissionEntry::State::unavailable}};
    choose("App Permissions...");
    QWidget& window = *test::visibleWindow("App Permissions");
    EXPECT_THAT(test::visibleTexts(window),
                IsSupersetOf({"Accessibility", "Not Granted", "Input Monitoring", "System Audio", "Unavailable"}));
    test::snapshot(window, "app-permissions");

    test::click(window, "Allow...");
    EXPECT_THAT(machine.permissions.requests, ElementsAre(Permission::accessibility));
    machine.permissions.grant(Permission::accessibility);
    machine.scheduler.advance(2s);
    test::settle();
    EXPECT_THAT(test::visibleTexts(window), testing::Not(Contains("Not Granted")));

    window.close();
    EXPECT_EQ(machine.scheduler.pendingTimerCount(), 1); // the one that looks for a tray
}

TEST_F(ProMenuDelegateTest, TheSystemAsksForAccessibilityOnceAndTheGuidanceAfterThat) {
    machine.permissions.revoke(Permission::accessibility);
    launch();
    EXPECT_FALSE(delegate->requestAccessibility());
    EXPECT_THAT(machine.workspace.openedUrls, IsEmpty());

    launch();
    EXPECT_FALSE(delegate->requestAccessibility());
    EXPECT_EQ(machine.permissions.requests.size(), 1);
    EXPECT_THAT(machine.workspace.openedUrlTexts(), ElementsAre(testing::EndsWith("Privacy_Accessibility")));
}

TEST_F(ProMenuDelegateTest, AChosenLanguageComesFirstAfterTheRelaunch) {
    shipLanguages();
    machine.processes.install(machine.bundle.executable());
    launch();
    // The names are made when the submenu first opens, and only then.
    QMenu& languages = test::submenu(delegate->menu(), "Language");
    EXPECT_TRUE(languages.isEmpty());
    for (int opening = 0; opening < 2; ++opening) {
        EXPECT_THAT(test::menuTitles(openLanguages()), ElementsAre("System Default", "-", "Deutsch", "English"));
    }
    EXPECT_TRUE(test::menuAction(languages, "System Default").isChecked());
    machine.dialogs.willPress("Relaunch");
    choose("Deutsch");

    EXPECT_THAT(machine.processes.argumentsOf(machine.bundle.executable()),
                ElementsAre(ElementsAre("--cindral-relaunch")));
    EXPECT_EQ(quitCount, 1);
    auto& defaults = machine.defaults.standard();
    EXPECT_THAT(applySavedLanguageChoice(defaults, machine.systemInfo), ElementsAre("de", "en-US"));
    EXPECT_EQ(defaults.value("AppleLanguages"), Value(Value::Array{Value("de")}));

    machine.dialogs.willPress("Later");
    choose("System Default");
    EXPECT_EQ(quitCount, 1);
    EXPECT_FALSE(test::menuAction(delegate->menu(), "Deutsch").isChecked());
    EXPECT_THAT(applySavedLanguageChoice(defaults, machine.systemInfo), ElementsAre("en-US"));
    EXPECT_FALSE(defaults.value("AppleLanguages"));
}

TEST_F(ProMenuDelegateTest, ItKeepsRunningWhenItsSuccessorCannotStart) {
    shipLanguages();
    launch();
    EXPECT_TRUE(test::menuAction(openLanguages(), "System Default").isChecked());
    machine.dialogs.willPress("Relaunch");
    choose("Deutsch");

    EXPECT_EQ(machine.dialogs.lastAlert().title, "Parvex Pro could not be relaunched");
    EXPECT_EQ(quitCount, 0);
}

} // namespace
} // namespace parvex::app
