#include "libs/foundation/Path.h"

#include <gmock/gmock.h>

namespace parvex {
namespace {

TEST(Path, StandardizesLexically) {
    const std::map<std::string, std::string> cases{{"//a/./b//c/../", "/a/b"},
                                                   {"/../a/..", "/"},
                                                   {"", ""},
                                                   {"a/../../../b", "../../b"},
                                                   {"a/..", "."},
                                                   {"/a/b", "/a/b"},
                                                   {"/", "/"},
                                                   {"a", "a"},
                                                   {".", "."},
                                                   {"/.a/..b/c.", "/.a/..b/c."},
                                                   {"a/b/", "a/b"},
                                                   {"/a/.", "/a"},
                                                   {"./a", "a"}};
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(standardized(given).string(), expected);
    }
}

TEST(Path, TakesANameApart) {
    // The path, then its folder, name, base name and extension.
    const std::vector<std::array<std::string, 5>> cases{
        {"/a//b.tar.gz/", "/a", "b.tar.gz", "b.tar", "gz"},
        {"/.profile", "/", ".profile", ".profile", ""},
        {"a.b/c.", "a.b", "c.", "c.", ""},
        {"a.b", "", "a.b", "a", "b"},
        {"/", "/", "/", "/", ""},
    };
    for (const auto& row : cases) {
        const std::string& path = row.front();
        EXPECT_THAT(row, testing::ElementsAre(path, parentFolder(path).string(), lastComponent(path), baseName(path),
                                              pathExtension(path)));
    }
}

TEST(Path, InsideMeansStrictlyBelow) {
    EXPECT_TRUE(isInside("/a/b/c", "/a/./b/"));
    EXPECT_TRUE(isInside("/a", "/"));
    for (const char* outside : {"/a/b", "/a/b/", "/a/bc/d", "/a/b/../c/d", "/a", "a/b/c"}) {
        EXPECT_FALSE(isInside(outside, "/a/b")) << outside;
    }
    EXPECT_FALSE(isInside("../a", "."));
}

TEST(Path, ChecksAndNumbersNames) {
    EXPECT_TRUE(isPlainFileName("..é", 4));
    EXPECT_FALSE(isPlainFileName("..é", 3));
    for (const char* refused : {"", " ", ".", "..", "a/b", "a\\b", "a:b", "a\nb"}) {
        EXPECT_FALSE(isPlainFileName(refused)) << refused;
    }
    EXPECT_EQ(numberedName("Note", 2, "txt"), "Note 2.txt");
    EXPECT_EQ(numberedName("Folder", 10, ""), "Folder 10");
}

} // namespace
} // namespace parvex
