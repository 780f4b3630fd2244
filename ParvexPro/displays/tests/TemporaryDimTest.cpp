#include "ParvexPro/displays/tests/DisplayFixture.h"
#include "tests/support/LinuxWording.h"

namespace parvex::displays {
namespace {

using TemporaryDimTest = DisplayFixture;

TEST_F(TemporaryDimTest, EachOfTheThreeWaysOfHearingAKeyRestores) {
    launchAndSettle();
    const std::map<std::string, std::function<void()>> ways{
        {"key catcher", [this] { catcher.onKeyPress(7); }},
        {"key event", [this] { catcher.localKeys.emit(); }},
        {"key press", [this] { keyState.pressed = {7}; }},
    };
    for (const auto& [reason, pressKey] : ways) {
        controller->dimActiveDisplaysUntilKeyPress();
        controller->dimActiveDisplaysUntilKeyPress();
        EXPECT_EQ(statusLines(), "Active displays dimmed / built-in, external-1; press any key to restore");
        EXPECT_EQ(displayBacklight.level + displayGamma.white(monitor), 0);
        scheduler.advance(1s);
        EXPECT_FALSE(catcher.isTopmost);

        pressKey();
        scheduler.advance(150ms);
        EXPECT_EQ(statusLines(), "Active displays restored / 2 displays; reason: " + reason);
        EXPECT_EQ(displayBacklight.level, 0.8F);
        EXPECT_EQ(displayGamma.tables[monitor], displayGamma.straightTable());
        EXPECT_EQ(catcher.count + scheduler.pendingTimerCount(), 0U);
        EXPECT_FALSE(catcher.localKeys.hasSubscribers());
    }
}

TEST_F(TemporaryDimTest, TheReasonIsShownInTheUsersWords) {
    const test::ShippedEnglishTable words(*this, R"("key press" = "a key was pressed";)");
    launchAndSettle();
    controller->dimActiveDisplaysUntilKeyPress();
    scheduler.advance(1s);
    keyState.pressed = {7};
    scheduler.advance(150ms);
    EXPECT_EQ(statusLines(), "Active displays restored / 2 displays; reason: a key was pressed");
}

TEST_F(TemporaryDimTest, AHeldKeyCountsOnlyWhenPressedAgain) {
    launchAndSettle();
    keyState.pressed = {7};
    controller->dimActiveDisplaysUntilKeyPress();
    scheduler.advance(1s);
    keyState.pressed = {};
    scheduler.advance(1s);
    EXPECT_TRUE(controller->isTemporaryDisplayDimmed());
    keyState.pressed = {7};
    scheduler.advance(1s);
    EXPECT_FALSE(controller->isTemporaryDisplayDimmed());
}

TEST_F(TemporaryDimTest, SleepEndsTheDimButNotTheBlackout) {
    launchMirrored();
    controller->dimActiveDisplaysUntilKeyPress();
    power.sleepResult = 0x2C1;
    controller->sleepNow();
    EXPECT_EQ(statusLines(), "Sleep request failed / IOKit returned 0x000002c1");
    EXPECT_EQ(displayGamma.white(monitor), 1);
    EXPECT_EQ(displayBacklight.level, 0);
}

TEST_F(TemporaryDimTest, WhatTheSlidersDoMeanwhileShowsWhenItEnds) {
    const auto whileDimmed = [this](const std::function<void()>& change) {
        controller->dimActiveDisplaysUntilKeyPress();
        change();
        EXPECT_EQ(displayGamma.white(monitor), 0);
        catcher.onKeyPress(7);
        scheduler.runUntilIdle();
    };
    launchAndSettle();
    ddcBus.monitors.clear();
    SoftwareAdjustments& sliders = controller->adjustments();
    sliders.refreshSoftwareAdjustmentTarget(monitor, "menu opened");

    whileDimmed([&] { sliders.setSoftwareBrightness(0.5); });
    EXPECT_FLOAT_EQ(displayGamma.white(monitor), 0.5F);
    whileDimmed([&] { sliders.refreshSoftwareAdjustmentTarget(panel, "menu opened"); });
    EXPECT_EQ(displayGamma.tables[monitor], displayGamma.straightTable());
}

TEST_F(TemporaryDimTest, ABacklightThatWouldNotGoOutGetsItsLevelBack) {
    launchAndSettle();
    displayBacklight.ignoresWrites = displayBacklight.ignoresFallbackWrites = true;
    controller->dimActiveDisplaysUntilKeyPress();
    EXPECT_EQ(displayGamma.white(panel), 0);
    EXPECT_THAT(displayBacklight.writes, testing::ElementsAre(0, 0.8F));
}

TEST_F(TemporaryDimTest, FallsBackToGammaAndSaysWhatItCouldNotDim) {
    launchAndSettle();
    failBacklightWrites();
    displayGamma.capacities[monitor] = 1;
    controller->dimActiveDisplaysUntilKeyPress();
    EXPECT_EQ(statusLines(), "Some active displays dimmed / Dimmed 1/2; press any key to restore");
    EXPECT_EQ(displayGamma.white(panel), 0);

    displayGamma.writeStatus = platform::displayStatus::failure;
    controller->dimActiveDisplaysUntilKeyPress();
    EXPECT_EQ(statusLines(), "Failed to dim active displays / built-in, external-1; brightness and gamma unavailable");
    EXPECT_EQ(displayGamma.white(panel), 1);
    EXPECT_FALSE(controller->isTemporaryDisplayDimmed());
}

} // namespace
} // namespace parvex::displays
