#include "libs/window-arrangement/WindowArrangementCalculator.h"

#include <gmock/gmock.h>

namespace parvex::windows {
namespace {

using Calculator = WindowArrangementCalculator;
using enum WindowArrangement;

constexpr Rect area{0, 25, 1440, 875};

TEST(WindowArrangementCalculator, GivesTheOddPointToTheRightAndCoversFractionalEdges) {
    const Rect odd{10, 0, 1441, 900};
    EXPECT_EQ(Calculator::targetFrame(leftHalf, odd), (Rect{10, 0, 720, 900}));
    EXPECT_EQ(Calculator::targetFrame(rightHalf, odd), (Rect{730, 0, 721, 900}));
    EXPECT_EQ(Calculator::targetFrame(topCenter, odd), (Rect{370, 0, 721, 450}));
    EXPECT_EQ(Calculator::targetFrame(maximize, {-0.5, 0.25, 100, 100}), (Rect{-1, 0, 101, 101}));
}

TEST(WindowArrangementCalculator, HasNoTargetInAnEmptyArea) {
    for (const WindowArrangement arrangement : allCases<WindowArrangement>()) {
        EXPECT_FALSE(Calculator::targetFrame(arrangement, {0, 0, 0, 900}, area));
        EXPECT_FALSE(Calculator::targetFrame(arrangement, {0, 0, 900, -1}, area));
    }
}

TEST(WindowArrangementCalculator, RestoresIntoTheArea) {
    EXPECT_FALSE(Calculator::targetFrame(restore, area));
    EXPECT_EQ(Calculator::targetFrame(restore, area, Rect{-50, 0, 3000, 2000}), area);
    EXPECT_EQ(Calculator::targetFrame(restore, area, Rect{1300, -40, 400, 300}), (Rect{1040, 25, 400, 300}));
}

TEST(WindowArrangementCalculator, KeepsProportionsOnAnotherScreen) {
    const Rect source{0, 0, 1920, 1080};
    const Rect target{1920, 100, 1280, 720};
    EXPECT_EQ(Calculator::frameOnTargetScreen({480, 270, 960, 540}, source, target), (Rect{2240, 280, 640, 360}));
    EXPECT_EQ(Calculator::frameOnTargetScreen({-100, 50, 2500, 1500}, source, target), target);
    EXPECT_FALSE(Calculator::frameOnTargetScreen(source, source, {}));
}

TEST(WindowArrangementCalculator, MatchesWithinSixPercentOfTheShortSideButAtLeastTenPoints) {
    EXPECT_TRUE(Calculator::frameMatchesArrangement(leftHalf, {43, 25, 720, 875}, area));
    EXPECT_FALSE(Calculator::frameMatchesArrangement(leftHalf, {44, 25, 720, 875}, area));
    EXPECT_TRUE(Calculator::frameMatchesArrangement(topLeft, {10, 0, 50, 50}, {0, 0, 100, 100}));
    EXPECT_FALSE(Calculator::frameMatchesArrangement(topLeft, {11, 0, 50, 50}, {0, 0, 100, 100}));
    EXPECT_TRUE(Calculator::frameMatchesArrangement(center, {360, 244, 720, 463}, area));
    EXPECT_FALSE(Calculator::frameMatchesArrangement(center, {360, 244, 720, 464}, area));
}

} // namespace
} // namespace parvex::windows
