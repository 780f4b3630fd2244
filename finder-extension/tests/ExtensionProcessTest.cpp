#include "libs/finder-features/FinderFeaturePreferences.h"
#include "libs/finder-features/FinderOpenRequestRelay.h"
#include "libs/foundation/Json.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/AppFamily.h"
#include "libs/shared-core/AppIdentity.h"
#include "platform/linux/core/tests/CoreServicesFixture.h"
#include "tests/support/LoggedLines.h"

namespace parvex::finder {
namespace {

using Relay = FinderOpenRequestRelay;
using testing::HasSubstr;

constexpr std::string_view application = "com.vellomarco.ParvexPro";

/// The built extension inside a bundle whose application is played by the test.
class ExtensionProcessTest : public platform::CoreServicesFixture {
protected:
    ExtensionProcessTest() {
        const Path extension = "Contents/PlugIns/ParvexProFinderExtension.appex";
        const Path built = Path(PARVEX_BUILD_FOLDER) / "Parvex Pro.app" / extension;
        disk.writeExecutable("App.app/Contents/MacOS/Program", "#!/bin/sh\n");
        app.files.createFolders(app.bundle.plugIns());
        app.files.copy(built, app.bundle.path / extension);
        program = app.bundle.path / extension / "Contents/MacOS/ParvexProFinderExtension";
        app.defaults.suite(appGroupIdentifier)->set(finderMenusActivatedKey(application), true);
        store.synchronize();
    }

    static std::string menuAndClick(const std::vector<Path>& selection, int item) {
        Value::Array urls;
        for (const Path& path : selection) {
            urls.emplace_back(Url::fromPath(path).text());
        }
        const Value menu = Value::Object{{"type", "menu"}, {"menu", 1}, {"kind", "items"}, {"selected", urls}};
        return fmt::format("{}\n{{\"type\":\"click\",\"menu\":1,\"item\":{}}}\n", asText(json::write(menu)), item);
    }

    /// Runs the extension to its end, while the application's loop turns.
    platform::ProcessResult host(std::string input) {
        std::optional<platform::ProcessResult> result;
        app.scheduler.background(
            [&] { return app.processes.run({.executable = program, .standardInput = input, .timeout = 120s}); },
            [&](platform::ProcessResult finished) { result = std::move(finished); });
        EXPECT_TRUE(turnUntil([&] { return result.has_value(); }));
        EXPECT_TRUE(result.value().succeeded());
        return result.value();
    }

    bool turnUntil(const std::function<bool()>& condition) {
        return test::waitUntil(
            [&] {
                app.runLoop.dispatch();
                return condition();
            },
            150s);
    }

    test::ScopedEnvironment logging{{{"PARVEX_LOG_STDERR", "1"}}};
    platform::CoreServices app{writeBundle("App.app", application)};
    FinderFeaturePreferences store{app.files, app.systemLog,
                                   FinderPreferenceSources::appGroup(app.defaults, app.folders, appGroupIdentifier,
                                                                     FinderPreferenceSources::Fallback::none,
                                                                     appGroupContainerURL(app.folders))};
    Path program;
};

TEST_F(ExtensionProcessTest, TheApplicationsPreferencesShapeTheMenuAndCopyPath) {
    auto actions = store.contextMenuActions();
    for (auto& action : actions) {
        action.isEnabled = action.id == "copy-path";
    }
    store.setContextMenuActions(actions);
    store.setCopyPathEscaping(FinderCopyPathEscaping::shell);
    store.mirrorReadableValuesToMirroredDefaults();

    const std::string output = host(menuAndClick({"/a b", "/it's"}, 0)).output.bytes;
    const auto lines = text::split(output, '\n', text::EmptyPieces::drop);
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_THAT(lines[0], HasSubstr(Url::fromPath(app.folders.home, Url::Kind::folder).text()));
    EXPECT_THAT(lines[1], HasSubstr("Open selected items with Parvex Pro actions."));
    EXPECT_THAT(lines[2],
                testing::MatchesRegex(R"(\{"type":"menu","menu":1,"items":\[\{"title":"Copy Shell Path","item":0,)"
                                      R"("icon":\{"format":"png","data":"[^"]+"\}\}\]\})"));
    EXPECT_EQ(*json::parse(asBytes(lines[3])).find("text"), Value("'/a b'\n'/it'\\''s'"));
}

TEST_F(ExtensionProcessTest, AClickArrivesByBothRoads) {
    constexpr int encryptItem = 4;
    std::optional<FinderOpenRequest> byUrl;
    const auto receiving = app.openedUrls.receive(
        [&](const std::vector<Url>& urls) { byUrl = Relay::openRequest(urls.at(0), application, {}); });
    host(menuAndClick({"/folder/a.txt"}, encryptItem));
    ASSERT_TRUE(turnUntil([&] { return byUrl.has_value(); }));
    EXPECT_EQ(byUrl->appIdentifier, "__secure_archive_encrypt_new__");
    EXPECT_THAT(byUrl->selectedPaths, testing::ElementsAre("/folder/a.txt"));

    std::vector<Path> many;
    for (int index = 0; index < 2000; ++index) {
        many.emplace_back(fmt::format("/a folder with many files/{}.txt", index));
    }
    bool wasAnnounced = false;
    const auto observing =
        app.distributedNotifications.observe(Relay::darwinNotificationName(application), [&] { wasAnnounced = true; });
    host(menuAndClick(many, encryptItem));
    ASSERT_TRUE(turnUntil([&] { return wasAnnounced; }));
    const Path file = *Relay::appGroupContainerFileURL(app.folders, appGroupIdentifier, familyFolderName);
    EXPECT_EQ(FinderOpenRequest::decode(asBytes(test::readFile(file)), {}).selection().paths(), many);
}

TEST_F(ExtensionProcessTest, TheSystemLogNamesNoItem) {
    const std::string marker = "Marker of a private folder";
    const Path folder = disk.makeFolder(marker);
    const std::vector<Path> selection{disk.write(folder / "a.txt"), folder};
    // Inside the folder, with nothing selected, the folder is the targeted one.
    const Value inside = Value::Object{{"type", "menu"},
                                       {"menu", 2},
                                       {"kind", "container"},
                                       {"targeted", Url::fromPath(folder, Url::Kind::folder).text()}};
    const auto result = host(menuAndClick(selection, 0) + menuAndClick(selection, 4) + menuAndClick({folder}, 6) +
                             std::string(asText(json::write(inside))) + "\n");
    EXPECT_THAT(result.error.bytes, HasSubstr("finder snapshot phase="));
    EXPECT_THAT(result.error.bytes, HasSubstr("menuKind=container"));
    EXPECT_THAT(test::keptLinesHolding(result.error.bytes, marker), testing::IsEmpty());
}

TEST_F(ExtensionProcessTest, DamagedPreferencesAndMessagesCostOnlyALogLine) {
    test::writeFile(appGroupContainerURL(app.folders).front(), R"({"contextMenuActions": [)");
    const auto result =
        host("nonsense\n[]\n{\"type\":\"other\"}\n{\"type\":\"click\",\"menu\":9,\"item\":0}\n"
             "{\"type\":\"menu\",\"menu\":5,\"kind\":\"items\",\"selected\":[3]}\n" +
             std::string(17'000'000, 'x') + "\n" + menuAndClick({"/f\xFF/a"}, 6) + menuAndClick({"/f/a"}, 99));
    EXPECT_THAT(result.output.bytes, HasSubstr(R"({"type":"menu","menu":5,"items":[]})"));
    EXPECT_THAT(result.output.bytes, HasSubstr(R"("title":"New File",)"));
    EXPECT_THAT(result.output.bytes, HasSubstr(R"("title":"New File in \"f\"")"));
    EXPECT_THAT(result.output.bytes, testing::Not(HasSubstr(R"("copy")")));
    for (const char* line : {"error=<private>", "reason=unknownType", "reason=unknownItem menu=9 item=0",
                             "reason=tooLong", "reason=unknownItem menu=1 item=99"}) {
        EXPECT_THAT(result.error.bytes, HasSubstr(std::string("host message failed ") + line));
    }
}

} // namespace
} // namespace parvex::finder
