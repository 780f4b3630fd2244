#include "libs/finder-features/SupportedFinderApps.h"

#include "libs/finder-features/FinderAppIconCache.h"
#include "libs/finder-features/FinderAppInstallationDetector.h"
#include "libs/finder-features/TextRules.h"
#include "libs/foundation/Json.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::finder {
namespace {

using namespace std::string_literals;
using Apps = SupportedFinderApps;

TEST(SupportedFinderAppsTest, EveryRowIsFoundByItsIdentifierAndSurvivesCoding) {
    ASSERT_EQ(Apps::all().size(), 42U);
    for (const auto& app : Apps::all()) {
        EXPECT_EQ(Apps::app(app.identifier), app);
        EXPECT_EQ(json::decode<SupportedFinderApp>(json::encode(app)), app);
    }
    EXPECT_FALSE(Apps::app("Terminal"));
    EXPECT_EQ(asText(json::encode(Apps::gitKraken().openStrategy)),
              R"({"shellCommandTemplate":{"_0":"open -na GitKraken --args --path {path}"}})");
}

TEST(SupportedFinderAppsTest, ACustomAppIsCleanedAndNamedByItsFingerprint) {
    EXPECT_EQ(stableHashHex("a"), "e40c292c");
    const auto app = Apps::customApp(" My\t\nÄpp - 2 ", " org.app ", "/x/../My.APP/", FinderAppCategory::editor);
    EXPECT_EQ(app.identifier, "custom.my-pp-2-" + stableHashHex("org.app|/My.APP|My Äpp - 2|editor|"));
    EXPECT_EQ(app.pathArgumentMode, FinderPathArgumentMode::allSelectedItems);
    EXPECT_EQ(app.openStrategy.kind, AppOpenStrategy::Case::openBundleIdentifier);

    const auto bare = Apps::customApp("\x01", "a_b", "/a.app/..", FinderAppCategory::utility, std::nullopt,
                                      AppOpenStrategy{AppOpenStrategy::Case::shellCommandTemplate, "a\nb"});
    EXPECT_EQ(bare, (SupportedFinderApp{"custom.custom-app-" + stableHashHex("||Custom App|utility|"), "Custom App"}));
    EXPECT_EQ(customAppName(std::string(255, 'a') + "é"), std::string(255, 'a'));
}

TEST(FinderAppIconCacheTest, KeepsBoundedPngFilesUnderSafeNames) {
    const test::SimulatedMachine machine;
    const FinderAppIconCache cache(machine.files, machine.folders, FinderAppIconCache::StorageLocation::appGroup("g"),
                                   "C");
    Bytes png = toBytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR01234567"s);
    const std::string longName(300, 'a');
    for (const std::string& identifier : {"zed"s, "../my app"s, longName, ".."s}) {
        cache.store(png, {identifier});
    }
    cache.store(asBytes("no image"), {"text"});
    cache.refresh({"zed"}, [](const auto&) { return std::nullopt; });
    EXPECT_THAT(
        machine.disk.list(*machine.folders.groupContainer("g") / "C/FinderAppIcons"),
        testing::ElementsAre(".._my_app-" + stableHashHex("../my app") + ".png",
                             testing::AllOf(testing::SizeIs(184), testing::EndsWith(stableHashHex(longName) + ".png")),
                             "zed.png"));
    EXPECT_EQ(cache.image({"zed"}), png);

    png.resize(1'048'577);
    machine.disk.write(*cache.directoryURL() / "zed.png", asText(png));
    EXPECT_FALSE(cache.image({"zed"}));
    EXPECT_FALSE(FinderAppIconCache(machine.files, machine.folders, {}, "..").directoryURL());
}

TEST(FinderAppInstallationDetectorTest, PutsInstalledApplicationsFirst) {
    test::SimulatedMachine machine;
    const Path folder = machine.folders.applications;
    for (const char* bundle : {"Tools/iTerm2.APP", ".hidden/Zed.app", "Other.app/Nova.app"}) {
        machine.disk.makeFolder(folder / bundle);
    }
    machine.disk.makeLink(folder / "Fork.app", "Other.app");
    machine.workspace.installed.push_back({"/opt/atom", "com.github.atom", "Something"});
    const SupportedFinderApp custom{"custom.a", "alpha", {}, machine.disk.makeFolder("A.app")};

    const FinderAppInstallationDetector detector(machine.files, machine.workspace, machine.folders);
    EXPECT_EQ(
        detector.sortedByAvailability(
            {Apps::zed(), Apps::nova(), Apps::terminal(), Apps::fork(), Apps::iTerm(), Apps::atom(), custom}),
        (std::vector{custom, Apps::atom(), Apps::iTerm(), Apps::terminal(), Apps::fork(), Apps::nova(), Apps::zed()}));
    EXPECT_TRUE(detector.isInstalled(Apps::iTerm()));
}

} // namespace
} // namespace parvex::finder
