#include "ParvexPro/windows/tests/ShortcutsFixture.h"

namespace parvex::windows {
namespace {

using Quit = platform::SimulatedWorkspace::QuitBehaviour;
using platform::SimulatedProcesses;
using testing::ElementsAre;
using testing::HasSubstr;

class RectangleConflict : public ShortcutsFixture {
protected:
    RectangleConflict() { startRectangle(); }

    void startRectangle() { workspace.running.push_back({7, "com.knollsoft.Rectangle"}); }

    /// True when the window was moved.
    bool arrange() {
        desktop.writes.clear();
        press(Action::windowLeftHalf);
        return !desktop.writes.empty();
    }

    platform::Window window = desktop.open(editor, loose);
};

TEST_F(RectangleConflict, IsOfferedOnceSoonAfterLaunchAndNamesWhatRuns) {
    workspace.running.push_back({8, "com.knollsoft.Hookshot"});
    const platform::Timer check = actions.scheduleRectangleConflictCheck();
    scheduler.advance(1.9s);
    EXPECT_TRUE(dialogs.alerts.empty());
    scheduler.advance(0.2s);
    EXPECT_TRUE(arrange());
    EXPECT_THAT(dialogs.alertTitles(), ElementsAre("Rectangle / Rectangle Pro May Conflict with Window Arrangement"));
}

TEST_F(RectangleConflict, DisablingDropsTheActionAndFreesTheKeys) {
    dialogs.willPress("Disable Parvex Pro Window Arrangement");
    EXPECT_FALSE(arrange());
    EXPECT_EQ(dialogs.lastAlert().title, "Window Arrangement Disabled");
    EXPECT_FALSE(press(Action::focusWindowLeftHalf));
    EXPECT_TRUE(press(Action::sleep));
    actions.setWindowArrangementEnabled(true, WindowActions::Confirmation::silent);
    EXPECT_TRUE(arrange());
}

TEST_F(RectangleConflict, ReportsWhatBecameOfTheLoginItem) {
    const std::vector<std::pair<platform::ProcessResult, std::string>> outcomes{
        {SimulatedProcesses::exited(0, " +2\n"), "Its login item was removed."},
        {SimulatedProcesses::exited(0, "none"), "No Rectangle login item was found."},
        {SimulatedProcesses::exited(1, "", "error (-1743)"), "isn't allowed to control System Events"},
        {SimulatedProcesses::exited(1, "", "NOT authorized to send apple events"), "isn't allowed to control"},
        {SimulatedProcesses::exited(1, "", " broken\n"), "Login Items.\n\nbroken"},
    };
    for (const auto& [result, message] : outcomes) {
        startRectangle();
        processes.install("/usr/bin/osascript", result);
        dialogs.willPress("Quit Rectangle & Remove Login Item");
        dialogs.willPressReturn();
        EXPECT_EQ(actions.offerRectangleConflictResolution(WindowActions::Offer::forced),
                  WindowActions::ConflictOutcome::rectangleQuit);
        EXPECT_THAT(dialogs.lastAlert().message, HasSubstr(message));
    }
    EXPECT_THAT(workspace.openedUrlTexts(), ElementsAre(HasSubstr("Automation"), HasSubstr("Automation")));
    EXPECT_THAT(processes.commands.back().arguments,
                ElementsAre("-e", testing::SizeIs(336), "Rectangle", "Rectangle Pro", "Hookshot"));
}

TEST_F(RectangleConflict, ForcesTheQuitAfterTwoSecondsAndThenArranges) {
    workspace.whenTerminated = Quit::keepsRunning;
    const Instant start = scheduler.uptime();
    dialogs.willPress("Quit Rectangle & Remove Login Item");
    EXPECT_TRUE(arrange());
    EXPECT_NEAR(Seconds(scheduler.uptime() - start).count(), 2, 0.06);
    EXPECT_THAT(dialogs.lastAlert().message, HasSubstr("did not let Parvex Pro remove its login item"));
}

TEST_F(RectangleConflict, AFailedQuitDropsTheAction) {
    workspace.whenTerminated = workspace.whenForceTerminated = Quit::keepsRunning;
    dialogs.willPress("Quit Rectangle & Remove Login Item");
    EXPECT_FALSE(arrange());
    EXPECT_THAT(dialogs.lastAlert().message, HasSubstr("Could not quit Rectangle."));
    EXPECT_EQ(processes.commands.size(), 1U);
}

} // namespace
} // namespace parvex::windows
