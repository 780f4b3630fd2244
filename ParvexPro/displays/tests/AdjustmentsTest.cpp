#include "ParvexPro/displays/tests/DisplayFixture.h"
#include "tests/support/LogFields.h"

namespace parvex::displays {
namespace {

using test::HasFields;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

class DdcTest : public DisplayFixture {
protected:
    std::optional<VCPValue> read(DDCFeature feature = DDCFeature::brightness) {
        return ddc.readVCPFeature(feature, monitor, DisplayManager(displays).builtInMirroringState());
    }

    bool write(double percent, DisplayId display = monitor) {
        return ddc.writeVCPFeature(DDCFeature::brightness, display, DisplayManager(displays).builtInMirroringState(),
                                   percent);
    }

    HardwareDDCDisplayAdjustment ddc{ddcBus, scheduler};
    platform::SimulatedDdcBus::Monitor& device = ddcBus.monitors.front();
};

TEST_F(DdcTest, SendsEveryPacketTwiceAndWaits) {
    EXPECT_TRUE(write(50));
    EXPECT_EQ(ddc.lastResult(), "write feature=brightness display=2 percent=50 packet=84 03 10 00 32 9A");
    EXPECT_EQ(read(DDCFeature::contrast).value().current, 75);
    const Bytes set{0x84, 0x03, 0x10, 0x00, 0x32, 0x9A};
    const Bytes get{0x82, 0x01, 0x12, 0xAE};
    EXPECT_THAT(device.received, ElementsAre(set, set, get, get));
    EXPECT_THAT(scheduler.pauses, ElementsAre(10ms, 10ms, 10ms, 10ms, 50ms));
}

TEST_F(DdcTest, ACorruptReplyStartsACooldownForThatFeatureWhichTimeOrAWriteEnds) {
    device.alterReply = [](Bytes& reply) { ++reply.back(); };
    EXPECT_FALSE(read());
    EXPECT_THAT(ddc.lastResult(), HasSubstr("error=\"bad checksum raw=6E 88 02 00 10 00 00 64 00 46 "));
    device.alterReply = nullptr;
    scheduler.advance(20s);
    EXPECT_FALSE(read());
    EXPECT_THAT(ddc.lastResult(), HasFields({{"cooldownRemaining", "40s"}}));
    EXPECT_THAT(device.received, SizeIs(2));
    EXPECT_TRUE(read(DDCFeature::contrast));
    scheduler.advance(40s);
    EXPECT_TRUE(read());

    device.values.clear();
    EXPECT_FALSE(read());
    EXPECT_THAT(ddc.lastResult(), HasSubstr("unsupported reply"));
    EXPECT_TRUE(write(150));
    EXPECT_EQ(read().value().current, 100);
}

TEST_F(DdcTest, FindsAChannelOnlyForExternalDisplays) {
    displays.connect(3);
    EXPECT_TRUE(write(10, 3));
    EXPECT_FALSE(write(10, panel));
    EXPECT_FALSE(write(10, 9));
    EXPECT_THAT(device.received, SizeIs(2));
    ddcBus.monitors.clear();
    EXPECT_FALSE(write(10));
    ddcBus.defaultMonitor.emplace();
    EXPECT_TRUE(write(10));
}

class SlidersTest : public DisplayFixture {
protected:
    SlidersTest() { launchAndSettle(); }

    SoftwareAdjustments& sliders() { return controller->adjustments(); }

    void openMenuOn(DisplayId display) {
        sliders().refreshSoftwareAdjustmentTarget(display, "menu opened");
        sliders().scheduleSoftwareAdjustmentSync(150ms);
        scheduler.advance(1s);
    }
};

TEST_F(SlidersTest, GammaStandsInForDdcWithoutCompounding) {
    openMenuOn(monitor);
    ddcBus.monitors[0].writeStatus = 5;
    sliders().setSoftwareBrightness(0.5);
    sliders().setSoftwareBrightness(0.4);
    EXPECT_FLOAT_EQ(displayGamma.white(monitor), 0.4F);
    EXPECT_EQ(statusLines(), "Display adjusted / external-1: brightness 40%, contrast 75%");
    sliders().setSoftwareBrightness(1.0);
    EXPECT_EQ(displayGamma.tables[monitor], displayGamma.straightTable());
    EXPECT_EQ(statusLines(), "Display adjusted / external-1: brightness 100%, contrast 75%");

    ddcBus.monitors[0].writeStatus = 0;
    sliders().setSoftwareBrightness(0.3);
    EXPECT_EQ(displayGamma.tables[monitor], displayGamma.straightTable());
    EXPECT_EQ(ddcBus.monitors[0].values[0x10], 30);
    EXPECT_EQ(statusLines(), "Brightness adjusted / external-1: 30%");
}

TEST_F(SlidersTest, WhatWasOnlyReadIsAppliedNowhere) {
    openMenuOn(monitor);
    EXPECT_EQ(controller->softwareBrightnessPercent(), "70%");
    EXPECT_EQ(controller->softwareContrastPercent(), "75%");
    EXPECT_THAT(ddcBus.monitors[0].received, testing::Each(SizeIs(4)));
    openMenuOn(panel);
    EXPECT_EQ(controller->softwareBrightness(), 0.8F);
    EXPECT_EQ(controller->softwareContrast(), 1.0);
    EXPECT_THAT(displayGamma.tables, IsEmpty());
    EXPECT_THAT(displayBacklight.writes, IsEmpty());
}

TEST_F(SlidersTest, BuiltInContrastIsUndoneByAnotherTargetAndAtQuit) {
    displayGamma.capacities[panel] = 4096;
    openMenuOn(panel);
    sliders().setSoftwareContrast(0.1);
    EXPECT_FLOAT_EQ(displayGamma.white(panel), 0.3F);
    sliders().refreshSoftwareAdjustmentTarget(monitor, "menu opened");
    EXPECT_EQ(displayGamma.tables[panel], displayGamma.straightTable(1024));
    openMenuOn(panel);
    EXPECT_FLOAT_EQ(displayGamma.white(panel), 0.3F);

    displayGamma.writeStatus = 1001;
    sliders().setSoftwareContrast(1.2);
    EXPECT_EQ(statusLines(), "Display adjustment failed / Display adjustment failed.");
    controller->stop("quit");
    EXPECT_EQ(displayGamma.white(panel), 1);
    EXPECT_TRUE(systemLog.contains("restored=0 failed=[1:1001] colorsyncFallback=[1]"));
}

TEST_F(SlidersTest, EveryWayOutOfAContrastGivesBackTheVeryTablesThatWereThere) {
    // A curve of the user's own, which no reset of the system would bring back.
    platform::GammaTable own = displayGamma.straightTable();
    for (std::vector<float>* curve : {&own.red, &own.green, &own.blue}) {
        std::ranges::transform(*curve, curve->begin(), [](float entry) { return std::pow(entry, 1.8F); });
    }
    const std::vector<std::pair<std::string_view, std::function<void()>>> endings = {
        {"the slider back", [&] { sliders().setSoftwareContrast(1.0); }},
        {"another display", [&] { openMenuOn(monitor); }},
        {"quit", [&] { controller->stop("quit"); }},
        {"quit while dimmed",
         [&] {
             failBacklightWrites();
             controller->dimActiveDisplaysUntilKeyPress();
             ASSERT_EQ(displayGamma.white(panel), 0);
             controller->stop("quit");
         }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        launchAndSettle();
        displayGamma.tables = {{panel, own}, {monitor, own}};
        openMenuOn(panel);
        sliders().setSoftwareContrast(1.4);
        ASSERT_NE(displayGamma.tables[panel], own);
        end();
        EXPECT_EQ(displayGamma.tables[panel], own);
        EXPECT_EQ(displayGamma.tables[monitor], own);
        EXPECT_EQ(displayGamma.resetCount, 0);
    }
}

} // namespace
} // namespace parvex::displays
