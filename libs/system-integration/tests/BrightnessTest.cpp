#include "libs/system-integration/AdjustmentValues.h"
#include "libs/system-integration/DisplayServicesBrightness.h"
#include "libs/system-integration/KeyboardBacklightBrightness.h"
#include "platform/sim/SimulatedDisplayBacklight.h"
#include "platform/sim/SimulatedDisplays.h"
#include "platform/sim/SimulatedKeyboardBacklight.h"

#include <cmath>

#include <gmock/gmock.h>

namespace parvex::displays {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class BrightnessTest : public testing::Test {
protected:
    BrightnessTest() { displays.connect(panel); }

    static constexpr auto panel = platform::SimulatedDisplays::builtIn;
    platform::SimulatedDisplays displays;
    platform::SimulatedDisplayBacklight backlight{displays};
    DisplayServicesBrightness brightness{backlight};
};

TEST_F(BrightnessTest, AWriteThatReadsBackNeedsNoFallback) {
    EXPECT_EQ(brightness.writeBrightness(panel, 1.5F).logDescription(),
              "functionAvailable=true requested=1.5000 clipped=1.0000 dsStatus=0 afterDS=1.0000 coreAttempted=false "
              "coreSucceeded=false afterCore=nil effective=true succeeded=true");
    EXPECT_THAT(backlight.announcements, ElementsAre(1.0));
    EXPECT_EQ(brightness.brightness(panel), 1.0F);
}

TEST_F(BrightnessTest, AnIgnoredWriteGoesToTheFallbackAndIsJudgedByTheSecondReading) {
    backlight.ignoresWrites = true;
    const auto write = brightness.writeBrightness(panel, 0.5F);
    EXPECT_EQ(write.readAfterDisplayServices, 0.8F);
    EXPECT_EQ(write.readAfterCoreDisplay, 0.5F);
    EXPECT_TRUE(write.succeeded());

    backlight.ignoresFallbackWrites = true;
    EXPECT_FALSE(brightness.setBrightness(panel, 0));
    backlight.isReadable = false;
    EXPECT_TRUE(brightness.setBrightness(panel, 0));
}

TEST_F(BrightnessTest, AWriteThatWasNotMadeIsNotAnnounced) {
    EXPECT_FALSE(brightness.setBrightness(panel, NAN));
    EXPECT_THAT(backlight.writes, IsEmpty());

    backlight.supported.fallbackWrite = false;
    backlight.writeStatus = 7;
    const auto write = brightness.writeBrightness(panel, 0.5F);
    EXPECT_EQ(write.displayServicesStatus, 7);
    EXPECT_FALSE(write.succeeded());
    EXPECT_THAT(backlight.announcements, IsEmpty());
}

TEST_F(BrightnessTest, MakesDoWithTheFallbackAloneOrWithNothing) {
    backlight.supported = {.fallbackPath = true, .fallbackRead = true, .fallbackWrite = true};
    EXPECT_TRUE(brightness.isAvailable());
    EXPECT_TRUE(brightness.setBrightness(panel, 0.25F));
    EXPECT_EQ(brightness.readBrightness(panel).logDescription(),
              "functionAvailable=true source=CoreDisplay status=nil value=0.2500 succeeded=true");

    backlight.supported = {};
    EXPECT_FALSE(brightness.isAvailable());
    EXPECT_FALSE(brightness.setBrightness(panel, 0.5F));
    EXPECT_EQ(brightness.readBrightness(panel).source, "none");
    EXPECT_EQ(brightness.canChangeResult(panel).logDescription(),
              "functionAvailable=false canChange=true assumed=true");
    EXPECT_THAT(backlight.writes, IsEmpty());
}

TEST(AdjustmentValues, RoundAndClamp) {
    using Row = std::pair<double, int>;
    for (const auto& [value, percent] : {Row{0.005, 1}, {0.004, 0}, {-0.1, 0}, {2, 100}, {0.125, 13}, {NAN, 0}}) {
        EXPECT_EQ(unitPercent(value), percent) << value;
    }
    for (const auto& [value, percent] : {Row{0.3, 0}, {1, 50}, {0.37, 5}, {2, 100}, {0.2, 0}, {NAN, 0}}) {
        EXPECT_EQ(gammaPercent(value), percent) << value;
    }
    EXPECT_EQ(isApproximatelyEqual(0.52F, 0.5F), true);
    EXPECT_EQ(isApproximatelyEqual(0.53F, 0.5F), false);
    EXPECT_EQ(isApproximatelyEqual(std::nullopt, 0.5F), std::nullopt);
    EXPECT_EQ(isApproximatelyEqual(std::nullopt, 1.2F), false);
}

TEST(LogSafeSourceText, IsOneBoundedWord) {
    EXPECT_EQ(logSafeSourceText(" a \n\x01 b "), "a-b");
    EXPECT_EQ(logSafeSourceText("\x01"), "unknown");
    EXPECT_EQ(logSafeSourceText(std::string(95, 'a') + "é"), std::string(95, 'a'));
    EXPECT_EQ(logSafeSourceText("a\xff"), "a\uFFFD");
}

TEST(KeyboardBacklightBrightness, PrefersTheBuiltInKeyboardThenTheFirstThenTheDefault) {
    platform::SimulatedKeyboardBacklight backlight;
    KeyboardBacklightBrightness keyboard(backlight);
    EXPECT_EQ(keyboard.setKeyboardBacklight(0.5F).after, KeyboardBacklightReadResult{});

    backlight.readings = {{1, {.value = 2.0F}}, {5, {.value = NAN}}, {9, {.value = 0.1F, .isBuiltIn = true}}};
    EXPECT_EQ(keyboard.keyboardBacklightState().value, 1.0F);
    backlight.listed = {5};
    EXPECT_EQ(keyboard.keyboardBacklightState().value, std::nullopt);
    backlight.listed = {5, 9};
    const auto write = keyboard.setKeyboardBacklight(1.5F);
    EXPECT_EQ(write.keyboardID, 9U);
    EXPECT_EQ(write.before.value, 0.1F);
    EXPECT_EQ(write.after.value, 1.0F);

    EXPECT_FALSE(keyboard.setKeyboardBacklight(NAN).writeSucceeded);
    EXPECT_EQ(backlight.writeCount, 1);
    EXPECT_EQ(KeyboardBacklightBrightness::percentText(0.005F), "1%");
    EXPECT_EQ(KeyboardBacklightBrightness::percentText(NAN), "N/A");
}

} // namespace
} // namespace parvex::displays
