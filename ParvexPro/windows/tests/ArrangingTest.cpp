#include "ParvexPro/windows/tests/ShortcutsFixture.h"

namespace parvex::windows {
namespace {

using platform::Window;
using testing::ElementsAre;
using enum KeyboardShortcutAction;

using Arranging = ShortcutsFixture;
using Focusing = ShortcutsFixture;

constexpr Rect leftHalf{0, 25, 720, 875};

TEST_F(Arranging, EachDefaultKeyPutsTheWindowInItsPlaceAndRestoreReturnsToTheFirstFrame) {
    const Window window = desktop.open(editor, loose);
    const std::vector<std::pair<platform::KeyCode, Rect>> places{
        {123, leftHalf},
        {124, {720, 25, 720, 875}},
        {126, {0, 25, 1440, 437}},
        {125, {0, 462, 1440, 438}},
        {32, {0, 25, 720, 437}},
        {34, {360, 25, 720, 437}},
        {31, {720, 25, 720, 437}},
        {38, {0, 462, 720, 438}},
        {40, {360, 462, 720, 438}},
        {37, {720, 462, 720, 438}},
        {36, {0, 25, 1440, 875}},
        {8, {360, 244, 720, 438}},
        {76, {0, 25, 1440, 875}},
        {51, loose},
    };
    for (const auto& [keyCode, frame] : places) {
        desktop.writes.clear();
        hotKeys.press(keyCode, controlOption);
        EXPECT_EQ(frameOf(window), frame) << keyCode;
        EXPECT_THAT(desktop.writes, ElementsAre("size", "position", "size"));
    }
    EXPECT_EQ(service.arrangeFocusedWindow(WindowArrangement::restore), WindowActionResult::notApplicable);
}

TEST_F(Arranging, MovesAroundThreeDisplaysFromLeftToRight) {
    const Window window = desktop.open(editor, leftHalf);
    EXPECT_EQ(service.moveFocusedWindowToAdjacentDisplay(DisplayDirection::next), WindowActionResult::notApplicable);
    screens.screens.push_back({"Right", {1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}});
    screens.screens.push_back({"Left", {-1280, 180, 1280, 720}, {-1280, 180, 1280, 720}});

    press(windowMoveNextDisplay);
    EXPECT_EQ(frameOf(window), (Rect{1440, -180, 960, 1080}));
    press(windowMoveNextDisplay);
    EXPECT_EQ(frameOf(window), (Rect{-1280, 0, 640, 720}));
    press(windowMovePreviousDisplay);
    press(windowRestore);
    EXPECT_EQ(frameOf(window), (Rect{1440, 25, 720, 875})) << "the first frame, pulled into the present screen";
}

TEST_F(Arranging, OrdersStackedDisplaysFromTheTop) {
    const Window window = desktop.open(editor, leftHalf);
    screens.screens.push_back({"A", {1, -900, 1440, 900}, {1, -900, 1440, 900}});
    screens.screens.push_back({"B", {0, 900, 1440, 900}, {0, 900, 1440, 900}});
    press(windowMovePreviousDisplay);
    EXPECT_EQ(frameOf(window).y, -900);
}

TEST_F(Arranging, AsksForThePermissionAndDoesNothingElseWithoutIt) {
    const Window window = desktop.open(editor, loose);
    desktop.state(window).isMinimized = true;
    permissions.revoke(platform::Permission::accessibility);
    dialogs.willPress("Open Accessibility Settings");
    for (const Action action :
         {windowRestore, windowMoveNextDisplay, focusWindowCenter, focusBothHalves, restoreMinimizedAllApps}) {
        press(action);
    }
    EXPECT_EQ(dialogs.alertTitles(), std::vector<std::string>(5, "Allow window management"));
    EXPECT_EQ(guidanceCount, 1);
    EXPECT_TRUE(desktop.writes.empty());
    EXPECT_TRUE(desktop.state(window).isMinimized);
}

TEST_F(Arranging, HasNoTargetWithoutAWindowOfAnotherApplication) {
    const auto arrange = [this] { return service.arrangeFocusedWindow(WindowArrangement::maximize); };
    EXPECT_EQ(arrange(), WindowActionResult::noTarget);
    desktop.close(desktop.open(editor, loose));
    EXPECT_EQ(arrange(), WindowActionResult::noTarget);
    desktop.open(processes.processIdentifier, loose);
    EXPECT_EQ(arrange(), WindowActionResult::noTarget);
    press(windowMaximize);
    EXPECT_TRUE(desktop.writes.empty());
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(Arranging, AFailedWriteKeepsTheFrameToRestore) {
    const Window window = desktop.open(editor, loose);
    desktop.state(window).refusesPosition = true;
    EXPECT_EQ(service.arrangeFocusedWindow(WindowArrangement::leftHalf), WindowActionResult::failed);
    EXPECT_EQ(frameOf(window), (Rect{100, 120, 720, 875}));
    desktop.state(window).refusesPosition = false;
    press(windowRestore);
    EXPECT_EQ(frameOf(window), loose);
}

TEST_F(Arranging, RestoreWithNothingToRestoreUnminimizesOnlyTheFrontmostApplication) {
    const Window other = desktop.open(browser, loose);
    const Window own = desktop.open(editor, loose);
    desktop.state(other).isMinimized = desktop.state(own).isMinimized = true;
    press(windowRestore);
    EXPECT_FALSE(desktop.state(own).isMinimized);
    EXPECT_TRUE(desktop.state(other).isMinimized);
    press(restoreMinimizedAllApps);
    EXPECT_FALSE(desktop.state(other).isMinimized);
    EXPECT_EQ(desktop.frontmostProcess, editor);
}

TEST_F(Focusing, CyclesThroughArrangedAndAdoptedWindows) {
    const Window first = desktop.open(editor, loose);
    press(windowLeftHalf);
    const Window adopted = desktop.open(browser, leftHalf);
    desktop.open(300, loose);
    for (const Window expected : {first, adopted, first}) {
        press(focusWindowLeftHalf);
        EXPECT_EQ(desktop.activeWindow(), expected);
    }
    desktop.activate(300);
    press(focusWindowLeftHalf);
    EXPECT_EQ(desktop.activeWindow(), adopted) << "the turn is remembered";
}

TEST_F(Focusing, HidesTheOnlyWindowOnTheSecondPressAndBringsItBackOnTheThird) {
    const Window window = desktop.open(editor, leftHalf);
    press(focusWindowLeftHalf);
    EXPECT_TRUE(desktop.hiddenProcesses.contains(editor));
    press(focusWindowLeftHalf);
    EXPECT_EQ(desktop.activeWindow(), window);
}

TEST_F(Focusing, SnapsBackWhatDriftedAndForgetsWhatLeft) {
    const auto focusFromElsewhere = [this] {
        desktop.activate(browser);
        return service.focusArrangedWindow(WindowArrangement::leftHalf);
    };
    desktop.open(browser, loose);
    const Window window = desktop.open(editor, leftHalf.offset(30, 0));
    EXPECT_EQ(focusFromElsewhere(), WindowActionResult::success);
    EXPECT_EQ(frameOf(window), leftHalf);

    desktop.state(window).isMinimized = true;
    settings.setFocusRestoresMinimized(true);
    EXPECT_EQ(focusFromElsewhere(), WindowActionResult::success);
    EXPECT_FALSE(std::exchange(desktop.state(window).isMinimized, true));
    settings.setFocusRestoresMinimized(false);
    EXPECT_EQ(focusFromElsewhere(), WindowActionResult::noTarget);

    desktop.unminimize(window);
    EXPECT_EQ(focusFromElsewhere(), WindowActionResult::success);
    desktop.drag(window, leftHalf.offset(50, 0));
    EXPECT_EQ(focusFromElsewhere(), WindowActionResult::noTarget);
}

TEST_F(Focusing, BringsAGroupForwardOneAfterTheOther) {
    EXPECT_EQ(service.focusArrangedWindows(focusableCases()), WindowActionResult::noTarget);
    const Window top = desktop.open(editor, {0, 25, 720, 437});
    const Window bottom = desktop.open(browser, {0, 462, 720, 438});
    press(focusAllQuadrants);
    scheduler.advance(59ms);
    EXPECT_EQ(desktop.activeWindow(), top);
    scheduler.advance(2ms);
    EXPECT_EQ(desktop.activeWindow(), bottom);
}

} // namespace
} // namespace parvex::windows
