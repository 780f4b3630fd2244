#include "ParvexPro/display-modes/ui/DisplayModesFeature.h"

#include "ParvexPro/display-modes/tests/Desk.h"
#include "ParvexPro/ui-kit/WidgetDialogs.h"
#include "display-config-daemon/tests/support/RunningDaemon.h"
#include "tests/support/ui/RecordingShell.h"
#include "tests/support/ui/Widgets.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gmock/gmock.h>

namespace parvex::displays {
namespace {

using testing::Contains;
using testing::ElementsAre;

constexpr const char* overrideFile =
    "Library/Displays/Contents/Resources/Overrides/DisplayVendorID-610/DisplayProductID-a050";

class DisplayModesFeatureTest : public testing::Test {
protected:
    DisplayModesFeatureTest() { connectStudioDisplay(machine); }

    QMenu& openSubmenu() {
        QMenu& submenu = test::submenu(*menu, "Change Resolution");
        Q_EMIT submenu.aboutToShow();
        return submenu;
    }

    QWidget& openWindow() {
        test::trigger(openSubmenu(), "Other / Custom…");
        test::settle();
        return window();
    }

    static QWidget& window() { return *test::visibleWindow("Display Tools: Resolution"); }

    /// The button of the table row that begins with that text.
    static QPushButton& buttonBeside(std::string_view text) {
        test::settle();
        return *test::find<QLabel>(window(), text).parentWidget()->findChild<QPushButton*>();
    }

    /// Paints the alerts that were answered so far as the user would have seen them.
    void snapshotAlerts(std::string_view name) {
        for (int number = 0; const platform::Alert& alert : machine.dialogs.alerts) {
            const test::ModalAnswer answer([&](QWidget& dialog) {
                test::snapshot(dialog, fmt::format("{}-{}", name, ++number));
                test::press(dialog, Qt::Key_Escape);
            });
            ui::WidgetDialogs(machine.screens).run(alert);
        }
    }

    int width(platform::DisplayId display = studio) { return machine.displays.infos[display].mode->width; }

    test::SimulatedMachine machine;
    test::RecordingShell shell{machine};
    std::optional<DisplayModesFeature> feature{std::in_place, machine.services(), shell};
    std::unique_ptr<QMenu> menu = test::buildMenu(*feature);
};

TEST_F(DisplayModesFeatureTest, SubmenuSwitchesTheDisplayUnderThePointer) {
    connectStudioDisplay(machine, 3);
    test::snapshot(openSubmenu(), "resolution-submenu");
    machine.dialogs.willPress("Keep Resolution");
    test::trigger(openSubmenu(), "3840x2160  ·  16:9  ·  60 Hz");
    EXPECT_EQ(width(3), 3840);
    EXPECT_EQ(width(), 1920);

    machine.displays.online.clear();
    EXPECT_THAT(test::menuTitles(openSubmenu()), ElementsAre("Other / Custom…"));
    EXPECT_THAT(test::visibleTexts(openWindow()), Contains("No online displays were found."));
}

TEST_F(DisplayModesFeatureTest, RevertsTheChosenTwinThoughTheWindowIsRebuiltDuringTheCountdown) {
    connectStudioDisplay(machine, 3);
    openWindow();
    machine.dialogs.willPress("Switch");
    machine.dialogs.willAnswer([&](platform::ShownAlert& shown) {
        machine.systemEvents.send(platform::SystemEvent::screenParametersDidChange);
        test::settle();
        EXPECT_EQ(width(3), 1366);
        EXPECT_EQ(width(), 1920);
        machine.scheduler.advance(15s);
        EXPECT_TRUE(shown.wasDismissed());
    });
    buttonBeside("1366x768").click();
    EXPECT_EQ(machine.dialogs.unusedAnswerCount(), 0);
    EXPECT_EQ(width(3), 1920);
    EXPECT_EQ(test::find<QComboBox>(window(), "Display").currentIndex(), 1);
    snapshotAlerts("resolution-switch-alert");
}

TEST_F(DisplayModesFeatureTest, TheRealPromptStaysOnTheScreenCountsDownAndClosesItself) {
    ui::WidgetDialogs dialogs(machine.screens);
    DisplayResolutionQuickSwitchController quickSwitch({machine.displays, {machine.systemLog, "test", "test"}},
                                                       machine.scheduler, dialogs);
    const test::ModalAnswer silence([&](QWidget& prompt) {
        const QRect screen = prompt.screen()->geometry();
        prompt.move(screen.bottomRight());
        Q_EMIT prompt.screen()->geometryChanged(screen);
        EXPECT_TRUE(screen.contains(prompt.geometry()));

        machine.scheduler.advance(14s);
        EXPECT_THAT(test::visibleTexts(prompt), Contains(testing::HasSubstr("revert in 1 seconds")));
        EXPECT_EQ(width(), 3840);
        machine.scheduler.advance(1s);
    });
    quickSwitch.applyMenuResolutionOption(quickSwitch.menuResolutionOptions(studio).at(0));
    EXPECT_EQ(width(), 1920);
}

TEST_F(DisplayModesFeatureTest, InstallsAndRemovesPresetsThroughTheRealDaemon) {
    const test::RunningDaemon daemon(machine.disk.path());
    machine.displayConfigConnection.daemon = [&](const auto& request) {
        return daemon.connection().writeDisplayOverride(request.path.substr(machine.disk.path().native().size()),
                                                        request.propertyListData, 60s);
    };
    openWindow();
    test::type(test::find<QLineEdit>(window(), "width"), "3456");
    EXPECT_EQ(test::find<QLineEdit>(window(), "height").text(), "1944");
    machine.dialogs.willPress("Install");
    buttonBeside("Logical HiDPI Size").click();
    EXPECT_EQ(machine.dialogs.lastAlert().message, "A reboot may be required before new HiDPI modes appear.");
    machine.dialogs.willPress("Install");
    buttonBeside("2560x1440 HiDPI").click();
    EXPECT_EQ(buttonBeside("2560x1440 HiDPI").text(), "Installed");
    EXPECT_THAT(test::visibleTexts(window()), Contains("waiting for reboot").Times(2));
    test::snapshot(*window().findChild<QScrollArea*>()->widget(), "resolution-page");

    test::ChildProcess python({"python3", "-c", R"(
import plistlib, sys
override = plistlib.load(open(sys.argv[1], "rb"))
entries = [entry.hex() for entry in override.pop("scale-resolutions")]
assert override == {"DisplayVendorID": 0x610, "DisplayProductID": 0xa050, "DisplayProductName": "Studio"}
assert entries[4:] == ["00000a00000005a00000000900200000", "00000a00000005a0",
                       "0000140000000b400000000900200000", "0000140000000b40"]
)",
                               machine.disk / overrideFile});
    EXPECT_EQ(python.wait(), 0);

    machine.dialogs.willPress("Remove");
    test::click(window(), "Remove Parvex Pro Presets");
    EXPECT_EQ(machine.dialogs.lastAlert().message, "Removed 2 Parvex Pro preset(s).");
    EXPECT_FALSE(machine.disk.exists(Path(overrideFile).parent_path()));
    EXPECT_EQ(buttonBeside("2560x1440 HiDPI").text(), "Install");
    snapshotAlerts("resolution-preset-alert");
}

TEST_F(DisplayModesFeatureTest, LeadsToTheApprovalAndLaterTellsOfARejection) {
    openWindow();
    machine.displayConfigDaemon.registerFailure = "It is not installed.";
    machine.dialogs.willPress("Install");
    buttonBeside("2880x1800 HiDPI").click();
    EXPECT_THAT(machine.dialogs.lastAlert().message, testing::StartsWith("No display changes were applied."));

    machine.displayConfigDaemon.currentStatus = platform::ServiceStatus::requiresApproval;
    machine.dialogs.willPress("Install");
    machine.dialogs.willPress("Open System Settings");
    buttonBeside("2560x1440 HiDPI").click();
    EXPECT_EQ(machine.dialogs.lastAlert().title, "Approve the Parvex Pro display helper");
    snapshotAlerts("resolution-failure-alert");

    machine.displayConfigDaemon.currentStatus = platform::ServiceStatus::enabled;
    machine.dialogs.willPress("Install");
    buttonBeside("2560x1440 HiDPI").click();
    machine.scheduler.setDate(machine.scheduler.now() + 24h);
    test::click(window(), "Verify Again");
    EXPECT_EQ(buttonBeside("2560x1440 HiDPI").text(), "Rejected");
    EXPECT_THAT(test::visibleTexts(window()), Contains("rejected by macOS after reboot"));
}

TEST_F(DisplayModesFeatureTest, TheSmallestWindowShowsItsTablesWholeAndInLine) {
    openWindow().resize(window().minimumSize());
    test::settle();
    const auto& page = *window().findChild<QScrollArea*>();
    EXPECT_EQ(page.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(test::find<QLabel>(window(), "Yes").x(), test::find<QLabel>(window(), "Current").x());
    test::snapshot(*page.widget(), "resolution-page-narrow");
}

TEST_F(DisplayModesFeatureTest, WindowComesBackAtItsSizeInTheNextRun) {
    openWindow().resize(720, 530);
    test::settle();
    test::snapshot(window(), "resolution-window-small");
    menu.reset();
    menu = test::buildMenu(feature.emplace(machine.services(), shell));
    EXPECT_EQ(openWindow().size(), QSize(720, 530));
}

} // namespace
} // namespace parvex::displays
