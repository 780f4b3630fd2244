#include "libs/finder-features/FinderFeaturePreferences.h"

#include "libs/foundation/Json.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::finder {
namespace {

using Action = FinderContextMenuAction;
using Apps = SupportedFinderApps;
using Keys = FinderPreferenceKeys;
using Kind = FinderContextMenuActionKind;
using Snapshot = FinderFeaturePreferenceSnapshot;
using testing::ElementsAre;

class FinderFeaturePreferencesTest : public testing::Test {
protected:
    std::string ordersAfterStoring(const std::vector<Action>& actions) {
        primary.set(Keys::contextMenuActions, json::encode(actions));
        std::string orders;
        for (const Action& action : store.contextMenuActions()) {
            orders += fmt::format("{}={} ", action.id, action.order);
        }
        return orders;
    }

    test::SimulatedMachine machine;
    platform::SimulatedDefaults primary, fallback, mirrored, own;
    Path file = machine.disk / "group/snapshot.json";
    FinderFeaturePreferences store{
        machine.files, machine.systemLog, {primary, {&fallback}, {&mirrored}, {}, false, {file}}};
    FinderFeaturePreferences reader{
        machine.files, machine.systemLog, {own, {}, {}, {machine.disk.write("bad", "["), file}, true}};
};

TEST(FinderContextMenuActionKindTest, NeedsExactlyOneKnownKey) {
    const std::vector<std::pair<std::string, std::optional<Kind>>> rows{
        {R"({"paste": {"a": 1}, "extra": 1})", Kind{Kind::Case::paste}},
        {R"({"openApp": {"appIdentifier": ""}})", Kind::openApp("")},
        {R"({"paste": {}, "openApp": {"appIdentifier": "a"}})", std::nullopt},
        {"{}", std::nullopt},
        {R"({"newFile": null})", std::nullopt},
        {R"({"openApp": {}})", std::nullopt},
    };
    for (const auto& [text, expected] : rows) {
        EXPECT_EQ(json::tryDecode<Kind>(asBytes(text)), expected) << text;
    }
}

TEST(FinderFeaturePreferenceSnapshotTest, DamageCostsOnlyItsOwnField) {
    const auto decoded = json::decode<Snapshot>(asBytes(R"({"contextMenuFeatureEnabled": 0, "iTermOpenMode": "tab",
        "menuIconStyle": "Simple", "defaultTerminalIdentifier": "", "defaultEditorIdentifier": null,
        "contextMenuActions": [{"id": "a"}], "customMenuAppIdentifiers": [], "contextMenuItemIdentifiers": ["a", 1],
        "commandTemplateOverrides": {"codex": "a", "x": 1}})"));
    EXPECT_EQ(decoded, (Snapshot{.defaultTerminalIdentifier = "",
                                 .iTermOpenMode = FinderTerminalOpenMode::tab,
                                 .customMenuAppIdentifiers = {},
                                 .commandTemplateOverrides = {{"codex", "a"}}}));
    EXPECT_FALSE(json::tryDecode<Snapshot>(asBytes("[]")));
}

TEST_F(FinderFeaturePreferencesTest, EveryPreferenceReachesTheReaderThroughTheFile) {
    EXPECT_EQ(reader.makeSnapshot(), Snapshot());
    const auto custom = Apps::customApp("Mine", "org.mine", {}, FinderAppCategory::terminal);
    Snapshot wanted{false, false, custom.identifier, "zed", FinderCopyPathEscaping::shell, {"copyPath"}};
    wanted.contextMenuActions.push_back({"mine", "Mine", false, 20, Kind::openApp(custom.identifier)});
    store.setContextMenuFeatureEnabled(false);
    store.setShowsTargetFolderInMenuTitles(false);
    store.setDefaultTerminalIdentifier(custom.identifier);
    store.setDefaultEditorIdentifier(" zed ");
    store.setCopyPathEscaping(wanted.copyPathEscaping);
    store.setContextMenuItems({FinderContextMenuItemIdentifier::copyPath, FinderContextMenuItemIdentifier::copyPath});
    store.setCustomAppDefinitions(wanted.customAppDefinitions = {custom});
    store.setContextMenuActions(wanted.contextMenuActions);
    store.setMenuIconStyle(wanted.menuIconStyle = FinderMenuIconStyle::original);
    store.setITermOpenMode(wanted.iTermOpenMode = FinderTerminalOpenMode::tab);
    store.setCustomMenuSettings({wanted.customMenuAppIdentifiers = {custom.identifier},
                                 wanted.usesCustomMenuForContext = true, wanted.usesCustomMenuForToolbar = true});
    store.setCommandTemplateOverrides(wanted.commandTemplateOverrides = {{"kitty", "k"}});
    store.setMenuBarQuickActionEnabled(wanted.menuBarQuickActionEnabled = true);
    store.setMenuBarQuickAction(wanted.menuBarQuickAction = FinderMenuBarQuickAction::copyPath);
    own.set(Keys::contextMenuFeatureEnabled, true);
    EXPECT_FALSE(machine.disk.exists(file));

    store.mirrorReadableValuesToMirroredDefaults();
    EXPECT_EQ(reader.makeSnapshot(), wanted);
    EXPECT_EQ(reader.defaultTerminal(), Apps::terminal());
    EXPECT_EQ(machine.disk.permissions(file), 0600U);
    EXPECT_EQ(mirrored.storedValues().size(), 16U);

    store.setCustomAppDefinitions({});
    EXPECT_EQ(primary.value(Keys::customMenuAppIdentifiers), Value(Value::Array()));
    EXPECT_FALSE(store.contextMenuAction("mine"));
}

TEST_F(FinderFeaturePreferencesTest, AValueThatBreaksARuleIsPassedOverWhole) {
    primary.set(Keys::contextMenuFeatureEnabled, 1);
    fallback.set(Keys::contextMenuFeatureEnabled, false);
    EXPECT_FALSE(store.contextMenuFeatureEnabled());
    primary.set(Keys::defaultTerminalIdentifier, "kitty" + std::string(4092, ' '));
    fallback.set(Keys::defaultTerminalIdentifier, " ghostty ");
    EXPECT_EQ(store.defaultTerminalIdentifier(), "ghostty");
    primary.set(Keys::defaultTerminalIdentifier, 7);
    EXPECT_EQ(store.defaultTerminalIdentifier(), "terminal");

    fallback.set(Keys::contextMenuItemIdentifiers, Value::Array{" copyPath", "other", "copyPath", "newFile"});
    for (const auto& list :
         {Value::Array(129, "openCodex"), Value::Array(17, std::string(4096, 'a')), Value::Array{"a", 1}}) {
        primary.set(Keys::contextMenuItemIdentifiers, list);
        EXPECT_THAT(store.contextMenuItemIdentifiers(), ElementsAre("copyPath", "newFile"));
    }
}

TEST_F(FinderFeaturePreferencesTest, TheFileIsReadAgainOnlyWhenItChanged) {
    const auto styleAfterWriting = [&](std::string_view contents, Seconds date) {
        machine.files.setModificationDate(machine.disk.write(file, contents), referenceDate + date);
        return rawValue(reader.menuIconStyle());
    };
    EXPECT_EQ(styleAfterWriting("", 1s), "none");
    EXPECT_EQ(styleAfterWriting(R"({"menuIconStyle": "simple"})", 1s), "simple");
    EXPECT_EQ(styleAfterWriting(R"({"menuIconStyle": "original"})", 1s), "simple");
    EXPECT_EQ(styleAfterWriting(R"({"menuIconStyle": "original"})", 2s), "original");
    EXPECT_EQ(styleAfterWriting(R"({"menuIconStyle": "simple"})" + std::string(1'048'576, ' '), 3s), "none");
}

TEST_F(FinderFeaturePreferencesTest, MirroringRefusesUnsafePlacesAndStillUpdatesTheDomains) {
    mirrored.set(Keys::menuIconStyle, "stale");
    machine.disk.makeLink(file, machine.disk.write("victim", "kept"));
    store.mirrorReadableValuesToMirroredDefaults();
    machine.disk.remove(file);
    machine.disk.makeFifo(file);
    store.mirrorReadableValuesToMirroredDefaults();
    machine.disk.remove(file);
    machine.systemCalls.fail("truncate", EIO);
    store.mirrorReadableValuesToMirroredDefaults();
    EXPECT_THAT(machine.systemLog.messages(),
                ElementsAre("Refusing to mirror Finder preferences through symlink <private>",
                            "Refusing to mirror Finder preferences over non-regular file <private>",
                            "Failed to mirror Finder preferences to <private>: <private>"));
    EXPECT_EQ(machine.disk.read("victim"), "kept");
    EXPECT_FALSE(mirrored.value(Keys::menuIconStyle));

    primary.failsToSynchronize = true;
    EXPECT_FALSE(store.synchronize());
    EXPECT_EQ(fallback.synchronizeCount, 1);
}

TEST_F(FinderFeaturePreferencesTest, MissingBuiltInActionsComeBackInTheirPlaces) {
    EXPECT_EQ(ordersAfterStoring({}),
              "new-file=-1 new-folder=-1 paste=-1 move-here=0 secure-archive=1 add-to-secure-pocket=2 "
              "create-secure-pocket-link=3 save-encrypted-pocket-package=4 open-claude=5 ");
    EXPECT_EQ(ordersAfterStoring({{.id = "copy-path", .order = 5}}),
              "new-file=4 new-folder=4 paste=4 move-here=5 secure-archive=6 copy-path=7 add-to-secure-pocket=8 "
              "create-secure-pocket-link=9 save-encrypted-pocket-package=10 open-claude=11 ");
    EXPECT_THAT(ordersAfterStoring({{.id = "open-visual-studio-code", .order = 13}}),
                testing::HasSubstr("open-claude=15 open-visual-studio-code=15"));
    EXPECT_THAT(ordersAfterStoring({{.id = "copy-path", .order = INT64_MAX}}), testing::Not(testing::HasSubstr("=-")));
    EXPECT_THAT(ordersAfterStoring({{.id = "copy-path", .order = INT64_MIN}}), testing::Not(testing::HasSubstr("=9")));
}

TEST_F(FinderFeaturePreferencesTest, ListsAreCleanedElementByElement) {
    store.setContextMenuActions({{" copy-path ", "Other", false, 50, {Kind::Case::paste}},
                                 {"gone", "", true, 60, Kind::openApp("unknown")},
                                 {"gone", "Second", true, 61},
                                 {"lines", "Open\nMy\tApp", true, 70},
                                 {"blank", " \t", true, 80, Kind::openApp(" codex ")}});
    EXPECT_EQ(store.contextMenuAction("copy-path"),
              (Action{"copy-path", "Copy Path", false, 52, {Kind::Case::copyPath}}));
    EXPECT_FALSE(store.contextMenuAction("gone"));
    EXPECT_EQ(store.contextMenuAction("lines")->title, "Open My App");
    EXPECT_EQ(store.contextMenuAction("blank")->title, "Open in Codex");

    store.setCustomAppDefinitions({{.identifier = " custom.a ", .openStrategy = Apps::kitty().openStrategy},
                                   {"Custom.b"},
                                   {"custom."},
                                   {"custom.c d"},
                                   {"custom.a", "Again"}});
    EXPECT_THAT(store.customAppDefinitions(), ElementsAre(SupportedFinderApp{"custom.a", "Custom App"}));

    store.setCommandTemplateOverrides(
        {{"kitty", *Apps::kitty().shellCommandTemplate()}, {" neovim", " n "}, {"terminal", "t"}});
    EXPECT_EQ(store.commandTemplateOverrides(), (CommandTemplateOverrides{{"neovim", "n"}}));
    store.setCommandTemplateOverride("a\nb", Apps::neovim());
    EXPECT_EQ(store.commandTemplate(Apps::neovim()), Apps::neovim().shellCommandTemplate());
}

} // namespace
} // namespace parvex::finder
