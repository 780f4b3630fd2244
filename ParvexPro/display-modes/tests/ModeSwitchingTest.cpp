#include "ParvexPro/display-modes/DisplayResolutionQuickSwitchController.h"
#include "ParvexPro/display-modes/tests/Desk.h"

#include <gmock/gmock.h>

namespace parvex::displays {
namespace {

using testing::ElementsAre;
using Controller = DisplayResolutionQuickSwitchController;

class ModeSwitchingTest : public testing::Test {
protected:
    ModeSwitchingTest() { connectStudioDisplay(machine); }

    [[nodiscard]] int width() { return machine.displays.infos[studio].mode->width; }
    [[nodiscard]] ParvexProDisplayResolutionDisplay display() const { return service.onlineDisplays().at(0); }
    void chooseNative() { controller.applyMenuResolutionOption(controller.menuResolutionOptions(studio).at(0)); }

    test::SimulatedMachine machine;
    ParvexProDisplayResolutionService service{machine.displays, {machine.systemLog, "test", "DisplayResolution"}};
    Controller controller{service, machine.scheduler, machine.dialogs};
};

TEST_F(ModeSwitchingTest, DescribesDisplaysFromWhateverIsKnown) {
    EXPECT_EQ(display().stableKey, "vendor-1552-product-41040-serial-0");
    machine.displays.modeLists[studio] = {listedMode(2560, 1440, 2), listedMode(3840, 2160)};
    EXPECT_EQ(display().nativeSize.text(), "3840x2160");
    machine.displays.modeLists[studio].pop_back();
    EXPECT_EQ(display().nativeSize.text(), "5120x2880");

    machine.displays.modeLists.clear();
    machine.displays.infos[studio] = {.pixelsWide = 800, .pixelsHigh = 600};
    EXPECT_EQ(display().nativeSize.text(), "800x600");
    EXPECT_EQ(display().displayName, "Display 2");
    EXPECT_THAT(service.availableModes(display()), testing::IsEmpty());
    EXPECT_THAT(machine.systemLog.privateMessages(), ElementsAre("mode enumeration failed displayID=2"));
}

TEST_F(ModeSwitchingTest, KeepsTheBestOfModesThatReadTheSame) {
    auto& listed = machine.displays.modeLists[studio];
    listed = {listedMode(1920, 1080, 2, 59.94),
              listedMode(1920, 1080, 2),
              listedMode(1920, 1080),
              listedMode(800, 600),
              listedMode(800, 600),
              listedMode(800, 600),
              listedMode(3840, 2160)};
    listed[3].isUsableForDesktop = false;

    std::vector<std::string> rows;
    for (const auto& mode : service.availableModes(display())) {
        rows.push_back(mode.id() + " " + ParvexProDisplayResolutionService::typeLabel(mode));
    }
    EXPECT_THAT(rows, ElementsAre("1920x1080-3840x2160-60-0-1 HiDPI", "3840x2160-3840x2160-60-0-6 Native",
                                  "1920x1080-1920x1080-60-0-2 Low Resolution", "800x600-800x600-60-0-4 Scaled"));
}

TEST_F(ModeSwitchingTest, RemembersTheModeFromBeforeTheFirstSwitchThatWorked) {
    const auto modes = service.availableModes(display());
    machine.displays.configurationStatus = 1001;
    EXPECT_EQ(service.setMode(modes[1], display()), 1001);
    EXPECT_TRUE(machine.systemLog.contains(
        "set mode displayID=2 logical=3840x2160 backing=3840x2160 refresh=60.0 result=1001"));
    EXPECT_EQ(service.restorePreviousMode(display()), std::nullopt);

    machine.displays.configurationStatus = 0;
    service.setMode(modes[1], display());
    service.setMode(modes.back(), display());
    machine.displays.configurationStatus = 1000;
    service.setMode(modes[1], display());
    EXPECT_EQ(service.restorePreviousMode(display()), 1000);
    machine.displays.configurationStatus = 0;
    EXPECT_EQ(service.restorePreviousMode(display()), 0);
    EXPECT_EQ(machine.displays.infos[studio].mode, listedMode(1920, 1080, 2));
}

TEST_F(ModeSwitchingTest, OffersEveryVariantOfTheSizeInUseAndOneOfEachOther) {
    machine.displays.connect(3);
    std::vector<std::string> rows;
    for (const auto& option : controller.menuResolutionOptions(99)) {
        rows.push_back(Controller::optionTitle(option) + (option.isCurrent ? " ✓" : ""));
    }
    EXPECT_THAT(rows, ElementsAre("3840x2160  ·  16:9  ·  60 Hz", "1920x1200  ·  8:5  ·  60 Hz",
                                  "1920x1080  ·  16:9  ·  60 Hz ✓", "1920x1080  ·  16:9  ·  30 Hz",
                                  "1366x768  ·  16:9  ·  Unknown"));

    controller.applyMenuResolutionOption(controller.menuResolutionOptions(3).at(0));
    EXPECT_THAT(machine.dialogs.alerts, testing::IsEmpty());
}

TEST_F(ModeSwitchingTest, RevertsAfterFifteenSecondsWithoutAnAnswer) {
    machine.dialogs.willAnswer([&](platform::ShownAlert& shown) {
        machine.scheduler.advance(14s);
        EXPECT_EQ(shown.alert.message, "Studio is using 3840x2160. It will revert in 1 seconds unless you keep it.");
        EXPECT_TRUE(shown.isOpen());
        EXPECT_EQ(width(), 3840);
        machine.scheduler.advance(1s);
        EXPECT_TRUE(shown.wasDismissed());
    });
    chooseNative();
    EXPECT_EQ(width(), 1920);
    EXPECT_EQ(machine.scheduler.pendingTimerCount(), 0);
}

TEST_F(ModeSwitchingTest, KeepsOnlyWhenAskedInTime) {
    machine.dialogs.willAnswer([&](platform::ShownAlert& shown) {
        shown.press("Keep Resolution");
        machine.scheduler.advance(15s);
    });
    chooseNative();
    EXPECT_EQ(width(), 1920);

    machine.dialogs.willPressEscape();
    chooseNative();
    EXPECT_EQ(width(), 1920);

    machine.dialogs.willPress("Keep Resolution");
    chooseNative();
    EXPECT_EQ(width(), 3840);
}

TEST_F(ModeSwitchingTest, ReportsWhatTheSystemRefuses) {
    machine.dialogs.willAnswer([&](platform::ShownAlert&) { machine.displays.configurationStatus = 1001; });
    chooseNative();
    controller.applyMenuResolutionOption(controller.menuResolutionOptions(studio).back());
    EXPECT_THAT(machine.dialogs.alertTitles(),
                ElementsAre("Keep this resolution?", "The previous resolution could not be restored.",
                            "Resolution switch failed."));
    EXPECT_EQ(machine.dialogs.lastAlert().message, "CoreGraphics returned error 1001.");
}

} // namespace
} // namespace parvex::displays
