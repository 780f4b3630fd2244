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
                                                   {"./a", "a"},
                                                   {"~", "~"},
                                                   {"~/../~user/.", "~user"},
                                                   {"/.../", "/..."}};
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(standardized(given).string(), expected);
    }
}

TEST(Path, StandardizesEveryShortPathAsTheLexicalNormalFormWithoutATrailingSeparator) {
    // Every path of up to nine of these characters, so that each mix of empty, ".", ".." and dotted names, leading,
    // doubled and trailing separators is met, whether or not the path is already standard.
    constexpr std::string_view alphabet = "/.a";
    std::vector<std::string> paths{""};
    for (std::size_t index = 0; paths[index].size() < 9; ++index) {
        for (const char character : alphabet) {
            paths.push_back(paths[index] + character);
        }
    }
    for (const std::string& path : paths) {
        // The standard library's normal form keeps the "//" of "///", so it is given the separators single.
        std::string single = path;
        single.erase(
            std::ranges::unique(single, [](char left, char right) { return left == '/' && right == '/'; }).begin(),
            single.end());
        std::string expected = Path(single).lexically_normal().string();
        if (expected.size() > 1 && expected.ends_with('/')) {
            expected.pop_back();
        }
        const Path result = standardized(path);
        ASSERT_EQ(result.string(), expected) << path;
        ASSERT_EQ(standardized(result), result) << path;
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
