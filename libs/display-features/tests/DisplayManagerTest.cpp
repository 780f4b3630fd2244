#include "libs/display-features/DisplayManager.h"

#include "platform/sim/SimulatedDisplays.h"

#include <gmock/gmock.h>

namespace parvex::displays {
namespace {

using testing::ElementsAre;

class DisplayManagerTest : public testing::Test {
protected:
    DisplayManagerTest() {
        for (const DisplayId display : {3, 1, 2}) {
            displays.connect(display);
        }
    }

    const std::string identifierOfTwo = "D1020000-0000-0000-0000-000000000000";
    platform::SimulatedDisplays displays;
    DisplayManager manager{displays};
};

TEST_F(DisplayManagerTest, FindsTheMirroredDisplayAgainByItsIdentifier) {
    ASSERT_EQ(manager.mirrorBuiltInDisplay(1, 2), 0);
    const auto state = manager.builtInMirroringState().mirroringState();
    EXPECT_EQ(state.description(), "mirroring targetIdentifier=" + identifierOfTwo + " targetDisplayID=2");
    EXPECT_EQ(manager.builtInMirroringState().displayAt({10, 10}), 2U);

    std::swap(displays.infos[2].uuid, displays.infos[3].uuid);
    EXPECT_EQ(state.resolvedDisplayID(manager.builtInMirroringState()), 3U);
    displays.disconnect(3);
    EXPECT_EQ(state.resolvedDisplayID(manager.builtInMirroringState()), 2U);

    EXPECT_EQ(state, (DisplayMirroringState{identifierOfTwo, 9}));
    EXPECT_NE(state, (DisplayMirroringState{"other", 2}));
    EXPECT_NE((DisplayMirroringState{identifierOfTwo, std::nullopt}), DisplayMirroringState::unmirrored());
}

TEST_F(DisplayManagerTest, LabelsAndDescribesDisplays) {
    EXPECT_EQ(manager.builtInMirroringState().displayDiagnosticLabel(2), "external-2");
    EXPECT_EQ(manager.builtInMirroringState().displayDiagnosticLabel(8), "other-display");

    displays.online = {1};
    displays.infos[1].mirrors = 8;
    const auto snapshot = manager.builtInMirroringState();
    EXPECT_FALSE(snapshot.mirroringState().isMirroring());
    EXPECT_FALSE(snapshot.hasOtherOnlineExternalDisplay());
    EXPECT_EQ(snapshot.diagnosticDescription(),
              "builtIn=built-in builtInMirrors=mirror-target builtInMirroringAnotherDisplay=true onlineCount=1 "
              "online=[built-in{builtin=yes online=yes active=yes asleep=no main=no mirrorSet=no mirrors=mirror-target "
              "bounds=0.00,0.00 1920.00x1080.00 pixels=1920x1080 mode=1920x1080 pixel=1920x1080 refresh=60.00}]");
}

TEST_F(DisplayManagerTest, UsableDisplaysFallBackToTheMainOneAndThenToAll) {
    displays.infos[3].isAsleep = true;
    displays.infos[1].isActive = false;
    EXPECT_THAT(manager.builtInMirroringState().usableDisplays(), ElementsAre(2));
    displays.infos[2].isAsleep = true;
    EXPECT_THAT(manager.builtInMirroringState().usableDisplays(), ElementsAre(3));
    displays.disconnect(3);
    EXPECT_THAT(manager.builtInMirroringState().usableDisplays(), ElementsAre(1, 2));
}

TEST_F(DisplayManagerTest, MakesTextsFitForTheLog) {
    const std::vector<std::pair<std::optional<std::string>, std::string>> rows{
        {std::nullopt, "nil"},
        {"  d1020000-0000-0000-0000-000000000000\n", identifierOfTwo},
        {"\1a\1\2b", "a b"},
        {"\1\2", "invalid"},
        {std::string(95, 'a') + "é", std::string(95, 'a')},
    };
    for (const auto& [value, expected] : rows) {
        EXPECT_EQ(DisplayManager::sanitizedLogText(value), expected);
    }
    EXPECT_EQ(DisplayManager::reconfigurationFlagNames(0x451), "raw=1105 names=[begin,add,mirror]");
}

} // namespace
} // namespace parvex::displays
