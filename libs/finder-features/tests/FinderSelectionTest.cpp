#include "libs/finder-features/FinderPathFormatter.h"
#include "libs/finder-features/FinderPathResolver.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::finder {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

TEST(FinderSelectionTest, KeepsEachUsableLocalPathOnce) {
    std::vector<Url> urls;
    for (const char* text : {"https://example.com/a", "file:///a/./x", "file:///a/x/", "file:///b%00", "file:///c%20d/",
                             "file://elsewhere/e", "file:relative"}) {
        urls.push_back(*Url::parse(text));
    }
    EXPECT_THAT(FinderSelection(fileUrls(urls)).urls(), ElementsAre(FileUrl::file("/a/x"), FileUrl::folder("/c d")));

    const std::string longest = "/" + std::string(4095, 'a');
    EXPECT_THAT(FinderSelection::fromPaths({"relative", "", "/ok", longest + "a", "/n\0/../x"s, longest}).paths(),
                ElementsAre("/ok", longest));
}

TEST(FinderSelectionTest, SkippedItemsDoNotCountTowardTheLimit) {
    std::vector<std::string> paths;
    for (int index = 0; index < 4100; ++index) {
        paths.insert(paths.end(), 2, fmt::format("/{}", index));
    }
    const auto kept = FinderSelection::fromPaths(paths).paths();
    EXPECT_EQ(kept.size(), 4096U);
    EXPECT_EQ(kept.back(), "/4095");
}

TEST(FinderPathResolverTest, GivesEachModeItsPaths) {
    const FinderPathResolver resolver([](const Path& path) { return path == "/y"; });
    const auto selection = FinderSelection::fromPaths({"/x/a.txt", "/x/b.txt", "/y", "/z/"});

    using enum FinderPathArgumentMode;
    EXPECT_THAT(resolver.argumentURLs(selection, firstDirectory), ElementsAre(FileUrl::folder("/x")));
    EXPECT_EQ(resolver.argumentURLs(selection, allSelectedItems), selection.urls());
    EXPECT_THAT(resolver.argumentURLs(selection, allWorkspaceDirectories),
                ElementsAre(FileUrl::folder("/x"), FileUrl::folder("/y"), FileUrl::folder("/z")));
    EXPECT_THAT(resolver.argumentURLs({}, firstDirectory), ElementsAre());
    EXPECT_EQ(resolver.directoryURL(FileUrl::file("/")), FileUrl::folder("/"));
}

TEST(FinderPathResolverTest, ADirectoryCoversWhatLinksLeadIntoIt) {
    const test::SimulatedMachine machine;
    const Path folder = machine.disk.makeFolder("a/b");
    const Path link = machine.disk.makeLink("link", folder);
    EXPECT_TRUE(FinderPathResolver::directoryCovers(machine.files, folder, link));
    EXPECT_TRUE(FinderPathResolver::directoryCovers(machine.files, folder, link / "c"));
    EXPECT_FALSE(FinderPathResolver::directoryCovers(machine.files, folder, machine.disk / "a/bc"));
}

TEST(CopyPathServiceTest, PutsOnePathOnEachLine) {
    const auto selection = FinderSelection::fromPaths({"/b c/", "/x'y"});
    EXPECT_EQ(CopyPathService::text(selection, FinderCopyPathEscaping::none), "/b c\n/x'y");
    EXPECT_EQ(CopyPathService::text(selection, FinderCopyPathEscaping::shell), "'/b c'\n'/x'\\''y'");
    EXPECT_EQ(CopyPathService::text({}, FinderCopyPathEscaping::shell), "");
}

} // namespace
} // namespace parvex::finder
