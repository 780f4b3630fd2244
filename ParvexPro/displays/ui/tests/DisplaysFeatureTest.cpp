#include "ParvexPro/displays/ui/DisplaysFeature.h"

#include "tests/support/ui/RecordingShell.h"
#include "tests/support/ui/Widgets.h"

#include <QApplication>

namespace parvex::displays {
namespace {

class DisplaysFeatureTest : public testing::Test {
protected:
    DisplaysFeatureTest() {
        machine.displays.connect(1);
        shell.feature = &feature;
        feature.start();
    }

    void openMenu() {
        feature.menuWillOpen();
        feature.refreshMenu();
        machine.scheduler.advance(10s);
    }

    ui::MenuLabeledItemView& row(std::string_view title) { return test::find<ui::MenuLabeledItemView>(*menu, title); }

    test::SimulatedMachine machine;
    test::RecordingShell shell{machine};
    DisplaysFeature feature{machine.services(), shell};
    std::unique_ptr<QMenu> menu = test::buildMenu(feature);
};

TEST_F(DisplaysFeatureTest, RowsWithoutTheirHardwareAreDisabled) {
    openMenu();
    EXPECT_FALSE(test::menuAction(*menu, "Built-in Mirroring").isEnabled());
    EXPECT_FALSE(row("Keyboard Brightness").slider().isEnabled());
    EXPECT_EQ(row("Keyboard Brightness").valueText(), "N/A");
    test::snapshot(*menu, "displays-menu");
}

TEST_F(DisplaysFeatureTest, SlidersWriteOnlyWhenDragged) {
    machine.displayBacklight.level = 0.637F;
    machine.keyboardBacklight.readings[1].value = 0.25F;
    openMenu();
    EXPECT_EQ(row("Brightness").valueText(), "64%");
    EXPECT_EQ(row("Contrast").valueText(), "50%");
    EXPECT_THAT(machine.displayBacklight.writes, testing::IsEmpty());
    EXPECT_EQ(machine.keyboardBacklight.writeCount, 0);

    test::drag(row("Brightness").slider(), 40);
    test::drag(row("Contrast").slider(), 0);
    test::drag(row("Keyboard Brightness").slider(), 75);
    EXPECT_EQ(machine.displayBacklight.level, 0.4F);
    EXPECT_FLOAT_EQ(machine.displayGamma.white(1), 0.3F);
    EXPECT_EQ(machine.keyboardBacklight.readings[1].value, 0.75F);
    EXPECT_EQ(row("Keyboard Brightness").valueText(), "75%");
}

TEST_F(DisplaysFeatureTest, TheIconFollowsTheBlackoutWhichQuitEnds) {
    machine.displays.connect(2);
    openMenu();
    test::trigger(*menu, "Built-in Mirroring");
    test::trigger(*menu, "Built-in Mirroring");
    EXPECT_EQ(feature.statusSymbol(), "rectangle.on.rectangle");
    EXPECT_THAT(machine.systemLog.privateMessages(), testing::Not(testing::Contains(testing::HasSubstr("toggle"))));
    machine.scheduler.advance(1s);
    EXPECT_EQ(feature.statusSymbol(), "display.fill");
    EXPECT_GT(shell.statusIconRedrawCount, 0);
    test::snapshot(*menu, "displays-menu-mirrored");
    feature.stop();
    EXPECT_EQ(machine.displayBacklight.level, 0.5F);
}

TEST_F(DisplaysFeatureTest, AKeyInTheCatcherWindowEndsTheDim) {
    const auto catchers = [] {
        auto windows = QApplication::topLevelWidgets();
        windows.removeIf([](const QWidget* window) { return !window->isVisible(); });
        return windows;
    };
    test::trigger(*menu, "Dim Displays");
    machine.scheduler.advance(1s);
    EXPECT_EQ(machine.displayBacklight.level, 0);
    ASSERT_EQ(catchers().size(), 1);
    test::press(*catchers().front(), Qt::Key_A);
    machine.scheduler.runUntilIdle();
    EXPECT_EQ(machine.displayBacklight.level, 0.8F);
    EXPECT_TRUE(catchers().isEmpty());
}

TEST_F(DisplaysFeatureTest, ARefusedLoginItemLosesItsTick) {
    machine.loginItem.registerFailure = "no";
    test::trigger(*menu, "Start at Login");
    EXPECT_FALSE(test::menuAction(*menu, "Start at Login").isChecked());
}

TEST_F(DisplaysFeatureTest, StartAtLoginShowsWhatTheDesktopSaysWhenTheMenuOpens) {
    test::trigger(*menu, "Start at Login");
    EXPECT_TRUE(test::menuAction(*menu, "Start at Login").isChecked());

    // Switched off in the desktop's own session settings, and on again.
    for (const auto& [status, isChecked] : {std::pair{platform::ServiceStatus::notRegistered, false},
                                            std::pair{platform::ServiceStatus::enabled, true}}) {
        machine.loginItem.currentStatus = status;
        openMenu();
        EXPECT_EQ(test::menuAction(*menu, "Start at Login").isChecked(), isChecked);
    }
    EXPECT_EQ(machine.loginItem.registerCount, 1);
    EXPECT_EQ(machine.loginItem.unregisterCount, 0);
}

/// A settings row is offered only while something here opens its pane, or the settings program in its place.
TEST_F(DisplaysFeatureTest, SettingsRowsThatNothingHereOpensAreDisabled) {
    const auto isSettingsProgram = [](const Url& url) { return url.isFile(); };
    const auto isLoginItemsPane = [](const Url& url) { return url.text() == platform::loginItemsPane; };
    const struct {
        std::function<bool(const Url&)> opens;
        bool loginItems;
        bool appearance;
    } cases[] = {
        {[](const Url&) { return false; }, false, false},
        {isSettingsProgram, false, true},
        {isLoginItemsPane, true, false},
        {{}, true, true},
    };
    for (const auto& [opens, loginItems, appearance] : cases) {
        machine.workspace.opens = opens;
        openMenu();
        EXPECT_EQ(test::menuAction(*menu, "Login Items Settings...").isEnabled(), loginItems);
        EXPECT_EQ(test::menuAction(*menu, "Appearance...").isEnabled(), appearance);
    }
}

} // namespace
} // namespace parvex::displays
