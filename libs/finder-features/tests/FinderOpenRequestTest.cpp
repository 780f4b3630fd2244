#include "libs/finder-features/FinderOpenRequestRelay.h"
#include "libs/foundation/Json.h"
#include "libs/foundation/Text.h"
#include "tests/support/SimulatedMachine.h"
#include "tests/support/Thrown.h"

#include <gmock/gmock.h>

namespace parvex::finder {
namespace {

using Relay = FinderOpenRequestRelay;
using testing::ElementsAre;
using testing::Key;

constexpr std::string_view product = "com.vellomarco.ParvexPro";
constexpr Date created = referenceDate + 1000.5s;

FinderOpenRequest requestFor(std::string_view identifier, const FinderOpenRequest::Bookmarks& bookmarks = {}) {
    return FinderOpenRequest::make(Uuid::random(), identifier,
                                   {FileUrl::folder("/a/Docs"), {"/a/../b/f~~~>>>"}, {"/b/f~~~>>>"}},
                                   FileUrl::folder("/a"), bookmarks, created);
}

TEST(FinderOpenRequestTest, MakingOneDropsWhatBreaksARule) {
    const auto request = requestFor(
        "  __paste__\n", {{"/a/Docs/", {1}}, {"/a", {2}}, {"/other", {3}}, {"/b/f~~~>>>", Bytes(1'048'577)}});
    EXPECT_EQ(request.appIdentifier, "__paste__");
    EXPECT_THAT(request.selectedPaths, ElementsAre("/a/Docs/", "/b/f~~~>>>"));
    EXPECT_EQ(request.currentFolderPath, "/a");
    EXPECT_THAT(request.selectedSecurityScopedBookmarks, ElementsAre(Key("/a"), Key("/a/Docs")));
    EXPECT_THAT(request.usingCurrentFolderSelection().selectedPaths, ElementsAre("/a/"));
    EXPECT_THAT(request.currentFolderSelection()->urls(), ElementsAre(FileUrl::folder("/a")));
    EXPECT_EQ(requestFor("a\tb").appIdentifier, "");
    EXPECT_EQ(requestFor(std::string(4097, 'a')).appIdentifier, "");
}

TEST(FinderOpenRequestTest, DecodingNormalizesAgainAndNeedsFourMembers) {
    const Value sent = json::parse(asBytes(R"({"id": "e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "appIdentifier": " zed ",
        "selectedPaths": ["relative", "", "/n\u0000", "/x/../folder", "/folder/", "/file"], "createdAt": 1000.5})"));
    const auto request =
        FinderOpenRequest::decode(json::write(sent), [](const Path& path) { return path == "/folder"; });
    EXPECT_EQ(request.appIdentifier, "zed");
    EXPECT_THAT(request.selectedPaths, ElementsAre("/folder/", "/file"));
    EXPECT_EQ(request.createdAt, created);
    EXPECT_EQ(request.replacingSelectionWithCurrentFolder(), std::nullopt);
    EXPECT_EQ(asText(request.encode()),
              R"({"selectedPaths":["\/folder\/","\/file"],"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",)"
              R"("appIdentifier":"zed","selectedSecurityScopedBookmarks":{},"createdAt":1000.5})");

    for (const char* required : {"id", "appIdentifier", "selectedPaths", "createdAt"}) {
        Value incomplete = sent;
        incomplete.erase(required);
        EXPECT_THROW(std::ignore = FinderOpenRequest::decode(json::write(incomplete), {}), CodingError) << required;
    }
}

TEST(FinderOpenRequestRelayTest, AcceptsOnlyUrlsOfItsOwnShape) {
    const auto request = requestFor("zed", {{"/a", {0xFB, 0xFF}}});
    const std::string url = Relay::openRequestURL(request, product)->text();
    const auto changed = [&](std::string_view piece, std::string_view replacement) {
        return text::replacingAll(url, piece, replacement);
    };
    for (const std::string& accepted : {url, url + "  ", changed("ParvexPro", "PARVEXPRO"), changed("+", "%2B")}) {
        EXPECT_EQ(Relay::openRequest(accepted, product, {}), request) << accepted;
    }
    for (const std::string& refused :
         {changed("ParvexPro", "Parvex"), changed("finder-open", "FINDER-OPEN"), changed("open?", "open/?"),
          changed("open?", "open:1?"), changed("://", "://me@"), changed("payload", "Payload"), url + "&a=b", url + "&",
          url + "#", url + "A", changed("payload=", "payload=%20"), url.substr(0, url.find('='))}) {
        EXPECT_EQ(Relay::openRequest(refused, product, {}), std::nullopt) << refused;
    }
    EXPECT_EQ(Relay::openRequest(changed("ParvexPro", "Parvex"), std::nullopt, {}), request);
    EXPECT_FALSE(Relay::isSafeOpenRequestURLString(url + "\n"));
    EXPECT_FALSE(Relay::isSafeOpenRequestURLString(std::string(1'398'617, 'a')));
    EXPECT_EQ(Relay::openRequestURL(request, "no scheme"), std::nullopt);
}

TEST(FinderOpenRequestRelayTest, TheLargestRequestThatGetsAUrlIsAlsoReadBack) {
    auto request = requestFor("");
    request.appIdentifier = std::string(1'048'576 - request.encode().size(), '>');
    const auto url = Relay::openRequestURL(request, product);
    ASSERT_TRUE(url);
    EXPECT_TRUE(Relay::openRequest(url->text(), product, {}));
    request.appIdentifier += '>';
    EXPECT_FALSE(Relay::openRequestURL(request, product));
}

TEST(FinderOpenRequestRelayTest, FreshnessIncludesBothEnds) {
    const auto request = requestFor("zed");
    EXPECT_TRUE(Relay::isFresh(request, created - 5s, 60s, 5s));
    EXPECT_TRUE(Relay::isFresh(request, created + 60s, 60s, 5s));
    EXPECT_FALSE(Relay::isFresh(request, created - 5001ms, 60s, 5s));
    EXPECT_FALSE(Relay::isFresh(request, created + 60001ms, 60s, 5s));
    EXPECT_FALSE(Relay::isFresh(request, created + 2s, 60s, -1s));
    EXPECT_FALSE(Relay::isFresh(request, created, Seconds(NAN), 5s));
}

TEST(FinderOpenRequestRelayTest, TheRequestFileIsRegularBoundedAndFreeOfLinks) {
    const test::SimulatedMachine machine;
    const Path file = machine.disk / "new/folder/request";
    Relay::writeFilePayload(machine.files, asBytes("abc"), file, 3);
    EXPECT_EQ(asText(Relay::readFilePayload(machine.files, file, 3)), "abc");
    EXPECT_EQ(machine.disk.permissions(file), 0600U);

    using Read = Relay::FilePayloadReadError::Case;
    using Write = Relay::FilePayloadWriteError::Case;
    const std::vector<std::tuple<Path, std::int64_t, Read, Write>> rows{
        {file, -1, Read::invalidByteLimit, Write::invalidByteLimit},
        {file, 1, Read::tooLarge, Write::tooLarge},
        {machine.disk.makeLink("link", file), 9, Read::symbolicLinkPath, Write::symbolicLinkPath},
        {machine.disk.makeLink("above", "new") / "folder/request", 9, Read::symbolicLinkPath, Write::symbolicLinkPath},
        {machine.disk / "new", 9, Read::notRegularFile, Write::notRegularFile},
        {machine.disk.makeFifo("fifo"), 9, Read::notRegularFile, Write::notRegularFile},
    };
    for (const auto& [path, limit, read, write] : rows) {
        const auto error = test::thrown<Relay::FilePayloadReadError>(
            [&, &path = path, limit = limit] { return Relay::readFilePayload(machine.files, path, limit); });
        EXPECT_EQ(error.kind, read) << path;
        EXPECT_EQ(error.readByteCount, read == Read::tooLarge ? 2 : 0);
        EXPECT_EQ(test::thrownKind<Relay::FilePayloadWriteError>([&, &path = path, limit = limit] {
                      Relay::writeFilePayload(machine.files, asBytes("new"), path, limit);
                  }),
                  write);
    }
    EXPECT_EQ(machine.disk.read(file), "abc");
}

TEST(FinderOpenRequestRelayTest, MakesNoFolderThroughALinkThatAppearsAfterTheCheck) {
    test::SimulatedMachine machine;
    machine.disk.makeFolder("base");
    machine.disk.makeFolder("outside");
    // After the checks, while the missing folders are being made.
    machine.systemCalls.fail({.call = "openAt", .path = "base/new", .code = 0, .times = 1, .action = [&] {
                                  std::filesystem::rename(machine.disk / "base", machine.disk / "moved");
                                  machine.disk.makeLink("base", machine.disk / "outside");
                              }});
    EXPECT_ANY_THROW(Relay::writeFilePayload(machine.files, asBytes("abc"), machine.disk / "base/new/request", 3));
    EXPECT_EQ(machine.disk.tree("outside"), test::Tree{});
}

TEST(FinderOpenRequestRelayTest, AFailedWriteNamesItsStepAndLeavesTheOldFile) {
    using enum Relay::FilePayloadWriteError::Case;
    // The temporary is made without a name, and then takes its own.
    for (const auto& [call, expected] : {std::pair{"linkAt", openFailed},
                                         {"write", writeFailed},
                                         {"sync", syncFailed},
                                         {"close", closeFailed},
                                         {"renameAt", replaceFailed}}) {
        test::SimulatedMachine machine;
        const Path file = machine.disk.write("group/request", "old");
        machine.systemCalls.fail({.call = call, .path = "/.FinderOpenRequest-"});
        EXPECT_EQ(test::thrownKind<Relay::FilePayloadWriteError>(
                      [&] { Relay::writeFilePayload(machine.files, asBytes("new"), file, 3); }),
                  expected);
        EXPECT_EQ(machine.disk.tree("group"), (test::Tree{{"request", "old"}}));
    }
}

TEST(ContainerFileLocationsTest, RefusesOrReplacesNamesThatLeaveTheContainer) {
    const platform::Folders folders{.home = "/h", .applicationSupport = "/s", .groupContainers = "/g"};
    EXPECT_EQ(Relay::appGroupContainerFileURL(folders, "group", "Cindral"), "/g/group/Cindral/FinderOpenRequest.json");
    EXPECT_EQ(Relay::appGroupContainerFileURL(folders, "group", ".."), std::nullopt);
    EXPECT_EQ(Relay::appGroupContainerFileURL({}, "group", "Cindral"), std::nullopt);
    EXPECT_EQ(Relay::currentContainerFileURL(folders, "a/b"), std::nullopt);
    EXPECT_EQ(FinderFeaturePreferenceMirrorLocations::extensionContainerFileURL(folders, "", ":"),
              "/h/Library/Containers/invalid-extension-bundle/Data/Library/Application Support/TollickPro/"
              "FinderPreferencesV2.json");
}

} // namespace
} // namespace parvex::finder
