#include "libs/pocket-core/DirectoryWriter.h"

#include "libs/pocket-core/tests/PocketFixture.h"

namespace parvex::pocket {
namespace {

using enum SecurePocketCryptoError::Case;
using test::Tree;

class DirectoryWriterTest : public PocketFixture {
protected:
    auto refusal(const SecurePocketDecryptedItem& item, const Path& destination) const {
        const Tree before = disk.tree();
        const auto kind = thrownKind<SecurePocketCryptoError>([&] { writeDecryptedItem(files, item, destination); });
        EXPECT_EQ(disk.tree(), before);
        return kind;
    }

    const Tree written{{"a.txt", "one"}, {"docs/", ""}, {"docs/b.txt", "two"}, {"empty/", ""}};
};

TEST_F(DirectoryWriterTest, ANewFolderHoldsJustTheItem) {
    using Destination = SecurePocketDecryptionDestination;
    EXPECT_EQ(box.decryptToDestination(sealTwoFiles(), key, Destination::memory()), twoFiles);
    EXPECT_EQ(box.decryptToDestination(sealTwoFiles(), key, Destination::directory(disk / "new/out/")), std::nullopt);

    EXPECT_EQ(disk.tree("new/out"), written);
    EXPECT_THAT(disk.list("new"), testing::ElementsAre("out"));
    EXPECT_EQ(disk.permissions("new/out"), disk.permissions("new"));

    writeDecryptedItem(files, {.payloads = twoFiles.payloads}, disk / "bare");
    EXPECT_EQ(disk.tree("bare"), (Tree{{"payload-0", "one"}, {"payload-1", "two"}}));
}

TEST_F(DirectoryWriterTest, MergesIntoAnExistingFolder) {
    disk.write("out/docs/b.txt", "earlier");
    disk.write("out/docs/mine.txt", "kept");
    writeDecryptedItem(files, twoFiles, disk / "out");

    Tree expected = written;
    expected["docs/mine.txt"] = "kept";
    EXPECT_EQ(disk.tree("out"), expected);
    EXPECT_THAT(disk.list(), testing::ElementsAre("out"));
}

TEST_F(DirectoryWriterTest, RefusesADestinationWithALinkOrSomethingElseInTheWay) {
    disk.makeLink("link", disk.makeFolder("elsewhere"));
    disk.write("file");
    disk.makeLink("linkedFolder/docs", disk / "elsewhere");
    disk.makeLink("linkedFile/docs/b.txt", disk / "file");
    disk.makeFolder("folderForFile/docs/b.txt");
    disk.write("fileForFolder/empty");
    for (const char* name :
         {"link", "link/out", "file", "linkedFolder", "linkedFile", "folderForFile", "fileForFolder"}) {
        EXPECT_EQ(refusal(twoFiles, disk / name), unsupportedDestination) << name;
    }
}

TEST_F(DirectoryWriterTest, MakesNoFolderThroughALinkSlippedInAfterItsCheck) {
    const Path elsewhere = disk.makeFolder("elsewhere");
    systemCalls.fail(
        {.call = "makeFolderAt", .code = 0, .times = 1, .action = [&] { disk.makeLink("new", elsewhere); }});
    EXPECT_ANY_THROW(writeDecryptedItem(files, twoFiles, disk / "new/deeper/out"));
    EXPECT_THAT(disk.list("elsewhere"), testing::IsEmpty());
}

TEST_F(DirectoryWriterTest, RefusesEntriesThatCollideOrEscape) {
    const auto refusalOf = [&](const char* first, const char* second, std::int64_t secondPayload = 1) {
        return refusal(
            {{.folderEntries = {fileEntry(first, 3, 0), fileEntry(second, 3, secondPayload)}}, twoFiles.payloads},
            disk / "out");
    };
    EXPECT_EQ(refusalOf("Photos/a.jpg", "photos/A.JPG"), duplicateOutputPath);
    EXPECT_EQ(refusalOf("caf\u00e9", "cafe\u0301"), duplicateOutputPath);
    EXPECT_EQ(refusalOf("A/b", "a"), malformedManifest);
    EXPECT_EQ(refusalOf("a", "b", 0), malformedManifest);
    EXPECT_EQ(refusalOf("a", "../b"), unsafeRelativePath);
}

// Names that the program gives its own records, staging and temporaries: written as they are, a later sweep or
// atomic write there would take them for its own.
TEST_F(DirectoryWriterTest, WritesNoItemUnderANameOfTheProgramsOwn) {
    const std::string record = ".parvex-replacing-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E";
    const std::string temporary = ".parvex-7D5E2C0A-7A43-4C3B-9C51-3B6A1F2E9D10.tmp";
    writeDecryptedItem(files,
                       {{.folderEntries = {fileEntry(record + "/" + temporary, 3, 0), fileEntry("_" + record, 3, 1)}},
                        twoFiles.payloads},
                       disk / "out");
    EXPECT_EQ(disk.tree("out"),
              (Tree{{"_" + record + "/", ""}, {"_" + record + "/_" + temporary, "one"}, {"__" + record, "two"}}));
}

TEST_F(DirectoryWriterTest, ANewFolderAppearsWholeOrNotAtAll) {
    test::forEveryFailure([&](test::FailingRun& run) {
        const test::TemporaryFolder parent;
        const bool succeeded = run.attempt(systemCalls, [&] { writeDecryptedItem(files, twoFiles, parent / "out"); });
        if (succeeded) {
            EXPECT_EQ(parent.tree("out"), written);
        } else {
            EXPECT_THAT(parent.list(), testing::IsEmpty());
        }
    });
}

} // namespace
} // namespace parvex::pocket
