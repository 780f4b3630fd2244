#include "libs/secure-archive/SafePaths.h"

#include "libs/secure-archive/tests/SafeFixture.h"

namespace parvex::safes {
namespace {

using Validator = SecureArchivePathValidator;

TEST(SafePaths, OnlyPlainRelativePathsPass) {
    const std::string longest(4096, 'a');
    for (const std::string& path : std::vector<std::string>{"a/b", "...", ".config/x", "a/~b", "a\u0085", longest}) {
        EXPECT_TRUE(Validator::isValidRelativePath(path)) << path;
    }
    for (const std::string& path :
         std::vector<std::string>{"", "/a", "~/a", "a//b", "a/", "./a", "a/./b", "a/../b", "a\\b", "C:a", "a\tb",
                                  "a\x7F", "\xFF", longest.substr(1) + "é"}) {
        EXPECT_EQ(SafeFixture::errorOf([&] { Validator::validateRelativePath(path); }),
                  SecureArchiveError(Case::pathTraversal, path));
    }
}

TEST(SafePaths, SelectionsAreNotEmptyAndNameNothingTwice) {
    const auto kind = [](const PathSelection& paths) {
        return test::thrownKind<SecureArchiveError>([&] { return Validator::validateSelectionPaths(paths); });
    };
    EXPECT_EQ(kind({}), Case::emptySelection);
    EXPECT_EQ(kind({"Cafe\u0301", "CAFÉ"}), Case::invalidArchive);
    EXPECT_EQ(kind({"a", "../b"}), Case::pathTraversal);
    EXPECT_EQ(kind({"a", "b"}), std::nullopt);
}

TEST(SafePaths, TakenNamesGetTheFirstFreeNumber) {
    UsedNames names;
    std::vector<std::string> given;
    for (const char* name : {"A.TXT", "a 3.txt", "a.txt", "a.txt", "README", "readme", "x.tar.gz", "x.tar.gz"}) {
        given.push_back(names.uniqueEntryName(name));
    }
    EXPECT_THAT(given, testing::ElementsAre("A.TXT", "a 3.txt", "a 2.txt", "a 4.txt", "README", "readme 2", "x.tar.gz",
                                            "x.tar 2.gz"));
}

TEST(SafePaths, ASafeIsKnownByItsExtension) {
    EXPECT_TRUE(SecureArchiveManager::isSafeFile("/A.SAFE"));
    EXPECT_FALSE(SecureArchiveManager::isSafeFile("/a.safe.zip"));
    EXPECT_FALSE(SecureArchiveManager::isSafeFile("/safe"));
}

} // namespace
} // namespace parvex::safes
