#include "ParvexPro/windows/ActiveWindowHighlighterController.h"
#include "ParvexPro/windows/tests/DesktopFixture.h"
#include "libs/shared-core/LocalDiagnosticLog.h"

namespace parvex::windows {
namespace {

using platform::Window;
using testing::ElementsAre;
using testing::EndsWith;

constexpr Seconds tick{1.0 / 120};

class Highlight : public DesktopFixture {
protected:
    Highlight() {
        setEnabled(true);
        settle();
    }

    void setEnabled(bool isOn) {
        HighlightOverlaySettings::update(defaults.standard(), notifications,
                                         [=](auto& each) { each.isEnabled = isOn; });
    }

    void settle() { scheduler.advance(600ms); }

    /// The panel's frame for a window, with the default border.
    [[nodiscard]] static Rect around(const Rect& frame) { return platform::flipped(frame, 900).inset(-2, -2); }

    LocalDiagnosticLog log{scheduler, files, folders, LocalDiagnosticLog::Configuration::forApplication(bundle)};
    ActiveWindowHighlighterController highlighter{access,        overlays, scheduler, systemEvents, defaults.standard(),
                                                  notifications, log};
    Window window = desktop.open(editor, loose);
};

TEST_F(Highlight, FollowsTheActiveWindowAndLeavesNothingRunningWhenOff) {
    EXPECT_EQ(overlays.frame, around(loose));
    desktop.open(editor, {700, 100, 80, 60});
    settle();
    EXPECT_EQ(overlays.frame, around({700, 100, 80, 60}));
    EXPECT_TRUE(overlays.isVisible);

    desktop.drag(*desktop.activeWindow(), loose);
    scheduler.runUntilIdle();
    setEnabled(false);
    desktop.open(browser, loose);
    scheduler.runUntilIdle();
    EXPECT_FALSE(overlays.isVisible);
    EXPECT_FALSE(desktop.isObserved());
    EXPECT_EQ(scheduler.pendingTimerCount(), 0U);
}

TEST_F(Highlight, PassesOverWhatIsNoDocumentWindow) {
    const std::vector<std::function<void(platform::SimulatedDesktop::WindowState&)>> flaws{
        [](auto& state) { state.kind = platform::WindowKind::other; },
        [](auto& state) { state.isMinimized = true; },
        [](auto& state) { state.frame.width = 79; },
        [](auto& state) { state.frame.height = 59; },
        [](auto& state) { state.frame.y = 900; },
        [this](auto& state) { desktop.accessoryProcesses.insert(state.processIdentifier); },
        [this](auto&) { desktop.open(processes.processIdentifier, loose); },
        [this](auto&) { permissions.revoke(platform::Permission::accessibility); },
    };
    for (int process = 1; const auto& flaw : flaws) {
        flaw(desktop.state(desktop.open(process, loose)));
        settle();
        EXPECT_FALSE(overlays.isVisible) << process++;
        EXPECT_EQ(scheduler.pendingTimerCount(), 0U);
    }
}

TEST_F(Highlight, FallsBackFromTheMainWindowToTheFocusedOneAndLogsWhatItCannotRead) {
    desktop.mainWindows[editor] = window;
    desktop.open(editor, loose.offset(600, 0));
    settle();
    EXPECT_EQ(overlays.frame, around(loose));
    desktop.close(window);
    settle();
    EXPECT_EQ(overlays.frame, around(loose.offset(600, 0)));
    EXPECT_THAT(log.recentLines(1h),
                testing::Contains(
                    EndsWith("highlight tracker: AX read AXMainWindow pid=100 failed result=-25212 valueNil=true")));
}

TEST_F(Highlight, OneTickOfADragCostsOneDescriptionAndOneMove) {
    desktop.state(window).shadow = 7;
    desktop.activate(editor);
    settle();
    desktop.drag(window, loose.offset(1, 0));
    scheduler.runUntilIdle();
    EXPECT_EQ(overlays.frame, around(loose.offset(1, 0))) << "the shadow is calibrated away";

    desktop.windowReadCount = desktop.descriptionCount = desktop.listCount = 0;
    overlays.drawCount = overlays.moveCount = 0;
    desktop.state(window).frame.x += 1;
    scheduler.advance(tick * 1.1);
    EXPECT_EQ(desktop.descriptionCount, 1);
    EXPECT_EQ(overlays.moveCount, 1);
    EXPECT_EQ(desktop.windowReadCount + desktop.listCount + overlays.drawCount, 0);
    EXPECT_NEAR(overlays.frame.x, around(frameOf(window)).x + 120 * 0.6 * 0.05, 0.01);

    desktop.state(window).frame.x += 50;
    scheduler.advance(tick);
    EXPECT_NEAR(overlays.frame.x, around(frameOf(window)).x + 24, 0.01);
    desktop.state(window).frame = {200, 120, 510, 400};
    scheduler.advance(tick);
    EXPECT_EQ(overlays.frame, around(frameOf(window))) << "no lead while resizing";
    settle();
    EXPECT_EQ(scheduler.pendingTimerCount(), 1U) << "only the poll is left";
}

TEST_F(Highlight, DrawsInsideOnTheSidesWithoutRoom) {
    EXPECT_EQ(overlays.outline.value().rect, (Rect{1, 1, 502, 402}));
    desktop.drag(window, {0, 120, 500, 400});
    settle();
    EXPECT_EQ(overlays.frame, (Rect{0, 378, 502, 404}));
    EXPECT_EQ(overlays.outline.value().rect, (Rect{1, 1, 500, 402}));
    desktop.drag(window, {0, 25, 1440, 875});
    settle();
    EXPECT_EQ(overlays.outline.value().rect, (Rect{1, 1, 1438, 873}));
}

TEST_F(Highlight, GoesRoundAWindowAcrossTwoScreens) {
    screens.screens.push_back({"External Display", {1440, 100, 1280, 800}, {1440, 100, 1280, 800}, false});
    const Rect across{1300, 200, 370, 228};
    for (const Rect& frame : {across, across.offset(300, 0)}) {
        desktop.drag(window, frame);
        settle();
        EXPECT_EQ(overlays.frame, around(frame));
        EXPECT_EQ(overlays.outline.value().rect, (Rect{1, 1, 372, 230}));
    }
}

TEST_F(Highlight, GivesWayToWhatCoversTheWindowAndComesBack) {
    struct Case {
        int owner;
        int layer;
        Rect bounds;
        bool hides;
        double alpha = 1;
    };
    const Rect inside{150, 150, 200, 150};
    const Rect across{400, 300, 600, 400};
    const Rect tip{150, 150, 100, 40};
    const std::vector<Case> cases{
        {editor, 0, tip, false},
        {editor, 0, inside, false},
        {editor, 0, across, true},
        {browser, 0, tip, true},
        {browser, 3, inside, false},
        {browser, 3, {150, 150, 300, 200}, true},
        {browser, 3, across, true},
        {browser, 3, {550, 150, 199, 400}, false},
        {editor, 8, tip, true},
        {browser, 9, across, false},
        {browser, -1, across, false},
        {browser, 0, across, false, 0.05},
        {browser, 0, {596, 120, 400, 400}, false},
        {processes.processIdentifier, 0, across, false},
    };
    for (const bool hasNumber : {true, false}) {
        desktop.state(window).hasNumber = hasNumber;
        desktop.activate(editor);
        for (int index = 0; const Case& each : cases) {
            desktop.panels = {{each.owner, each.layer, each.alpha, each.bounds}};
            scheduler.advance(200ms);
            EXPECT_EQ(overlays.isVisible, !each.hides) << index++;
        }
    }
}

TEST_F(Highlight, GivesWayToTheOverview) {
    const platform::WindowDescription dock{.bounds = Rect{0, 0, 1439, 899}, .ownerName = "Dock"};
    for (const std::size_t count : {1U, 2U, 1U}) {
        desktop.panels.assign(count, dock);
        scheduler.advance(200ms);
        EXPECT_EQ(overlays.isVisible, count == 1);
    }
}

TEST_F(Highlight, WritesOneDiagnosticInTwoSeconds) {
    desktop.panels = {{browser, 3, 1.0, Rect{150, 150, 200, 150}}};
    scheduler.advance(2s);
    desktop.state(window).hasNumber = false;
    desktop.state(window).shadow = 6;
    desktop.activate(editor);
    scheduler.advance(2s);
    EXPECT_THAT(log.recentLines(1h),
                ElementsAre(EndsWith("highlight obscured-check target(id) pid=100 500x400@(100,120) → false | pid=200 "
                                     "layer=3 200x150@(150,150) a=1.00 esc=0 cov=0.15 hit=0"),
                            EndsWith("target not matched in window list pid=100 frame=(100, 380, 500, 400)")));
}

TEST_F(Highlight, StoredSettingsAreLimitedOrFallBack) {
    platform::Defaults& stored = defaults.standard();
    stored.set("ActiveWindowHighlightBorderWidth", 40);
    stored.set("ActiveWindowHighlightOpacity", 0.1);
    stored.set("ActiveWindowHighlightGlowRadius", "wide");
    stored.set("ActiveWindowHighlightColorRed", 1.0);
    stored.remove("ActiveWindowHighlightColorBlue");
    EXPECT_EQ(HighlightOverlaySettings::load(stored),
              (HighlightOverlaySettings{.isEnabled = true, .borderWidth = 16, .opacity = 0.2}));
}

TEST(HighlightPixels, AreSolidOnTheLineFadeWithTheGlowAndLeaveTheInsideClear) {
    const HighlightOverlaySettings red{.borderColor = {1, 0, 0}, .opacity = 1};
    const platform::Bitmap bitmap = rasterize(red.outline({1, 1, 198, 98}), {200, 100});
    const auto at = [&](int x, int y) { return bitmap.pixels.at(y * bitmap.width + x); };
    EXPECT_EQ(at(0, 50), 0xFFFF0000);
    EXPECT_EQ(at(100, 99), 0xFFFF0000);
    EXPECT_GT(at(4, 50), at(10, 50));
    EXPECT_GT(at(10, 50), 0U);
    EXPECT_EQ(at(100, 50), 0U);
    for (int x = 0; x < 100; ++x) {
        EXPECT_EQ(at(x, 50), at(199 - x, 50)) << x;
    }
}

} // namespace
} // namespace parvex::windows
