#include "libs/secure-archive/SafeWriter.h"

#include "libs/secure-archive/tests/SafeFixture.h"

namespace parvex::safes {
namespace {

using testing::ElementsAre;

struct SafeWriter : testing::Test, SafeFixture {
    std::vector<SecureArchiveProgress> reports;
    ProgressCallback record = [this](const SecureArchiveProgress& report) { reports.push_back(report); };
};

void cancel(const SecureArchiveProgress& /*report*/) {
    throw SecureArchiveError(Case::cancelled);
}

TEST_F(SafeWriter, ReportsEveryChunkAndEverySkippedItemInFindersOrder) {
    const auto sources =
        put("source",
            {{"d/10", std::string(1025, 'x')}, {"d/2", std::string(1024, 'y')}, {"d/empty", ""}, {"d/link", "-> 2"}});
    disk.makeFifo("source/d/pipe");
    manager.createArchive(sources, safe, password, record);

    EXPECT_EQ(reports, (std::vector<SecureArchiveProgress>{
                           {1024, 2049, "d/2"},
                           {2048, 2049, "d/10"},
                           {2049, 2049, "d/10"},
                           {2049, 2049, "d/link", {{"d/link", "Skipped symbolic link"}}},
                           {2049, 2049, "d/pipe", {{"d/pipe", "Skipped unsupported item"}}},
                       }));
    using enum SecureArchiveListedEntryKind;
    EXPECT_EQ(manager.listContents(safe, password),
              (SecureArchiveContents{
                  {{"d", directory, 0}, {"d/2", file, 1024}, {"d/10", file, 1025}, {"d/empty", file, 0}}}));
}

TEST_F(SafeWriter, ChunksLargerThanOneReadArriveWhole) {
    // Files are read a piece at a time, and these chunks are three pieces and a bit long.
    const SecureArchiveManager large(files, scheduler, disk / "temporary", {.chunkSize = 200'000, .iterations = 1000});
    std::string bytes(450'001, '\0');
    std::ranges::generate(bytes, [next = 0U]() mutable { return static_cast<char>((next++ * 7919U) >> 3U); });
    large.createArchive(put("source", {{"big", bytes}}), safe, password, record);
    large.extractArchive(safe, disk / "restored", password, std::nullopt, Policy::fail);

    EXPECT_EQ(disk.read("restored/big"), bytes);
    EXPECT_THAT(reports, ElementsAre(SecureArchiveProgress{200'000, 450'001, "big"},
                                     SecureArchiveProgress{400'000, 450'001, "big"},
                                     SecureArchiveProgress{450'001, 450'001, "big"}));
}

TEST_F(SafeWriter, PacksEachItemOnceUnderAValidAndUniqueName) {
    put("", {{"one/a.txt", "1"},
             {"two/A.txt", "2"},
             {"d/x-y", "3"},
             {"d/x:y", "4"},
             {"d/~z", "5"},
             {"d/t\tab", "6"},
             {"d/\xFF", "7"}});
    const std::vector sources{disk / "two/A.txt", disk / "d/~z",        disk / "one/a.txt",
                              disk / "d/",        disk / "one/./a.txt", disk / "missing"};
    manager.createArchive(sources, safe, password);
    EXPECT_EQ(contentsOfSafe(), (Tree{{"a.txt", "1"},
                                      {"A 2.txt", "2"},
                                      {"d/", ""},
                                      {"d/x-y", "3"},
                                      {"d/x-y 2", "4"},
                                      {"d/_~z", "5"},
                                      {"d/Archive Item", "6"},
                                      {"d/Archive Item 2", "7"}}));
}

// The files of a folder are asked of it and opened from it, however deep it lies: each costs one open.
TEST_F(SafeWriter, OpensEachFileOnceFromItsOpenFolder) {
    constexpr int files = 20;
    const auto opensOfCreating = [&](int count) {
        Tree tree;
        for (int number = 0; number < count; ++number) {
            tree.emplace(fmt::format("deep/down/below/{}", number), "contents");
        }
        disk.remove("source");
        disk.remove(safe);
        const std::vector<Path> sources = put("source", tree);
        calls.reset();
        manager.createArchive(sources, safe, password);
        return calls.callCount("openAt");
    };
    const std::size_t opensOfFew = opensOfCreating(files);
    EXPECT_LE(opensOfCreating(2 * files) - opensOfFew, files);
}

TEST_F(SafeWriter, PacksTheBytesReallyReadWhenSourcesChangeMeanwhile) {
    const auto sources =
        put("source", {{"a", "first"}, {"gone", "x"}, {"grows", "x"}, {"shrinks", std::string(3000, 's')}});
    manager.createArchive(sources, safe, password, [&](const SecureArchiveProgress& report) {
        if (report.currentPath == "a") {
            disk.remove("source/gone");
            put("source", {{"grows", std::string(5000, 'g')}, {"shrinks", "s"}});
        }
        record(report);
    });
    EXPECT_EQ(contentsOfSafe(), disk.tree("source"));
    EXPECT_EQ(reports[1].warning, (SecureArchiveWarning{"gone", "Skipped unsupported item"}));
    EXPECT_THAT(disk.list("safes"), ElementsAre("a.safe"));
}

TEST_F(SafeWriter, ARefusalOrCancellationLeavesTheDiskAsItWas) {
    put("", {{"d/a", "1"}, {"link", "-> d"}, {"safes/a.safe", "old"}});
    const Tree before = disk.tree();
    const SecureArchiveError linkInTheWay(Case::conflict, (disk / "link").native());
    const std::vector<std::tuple<Path, Path, SecureArchiveError>> table{
        {"missing", safe, SecureArchiveError(Case::emptySelection)},
        {"link", safe, SecureArchiveError(Case::emptySelection)},
        {"link/a", safe, linkInTheWay},
        {"d/a", "link/new.safe", linkInTheWay},
        {"d", "d/inner/new.safe", SecureArchiveError(Case::archiveContainsItself)},
        {safe, safe, SecureArchiveError(Case::archiveContainsItself)},
    };
    for (const auto& [source, target, expected] : table) {
        EXPECT_EQ(errorOf([&] { manager.createArchive({{disk / source}}, disk / target, password); }), expected)
            << source;
    }
    EXPECT_EQ(errorOf([&] { manager.createArchive({{disk / "d"}}, disk / "new/a.safe", password, cancel); }).kind,
              Case::cancelled);
    EXPECT_EQ(disk.tree(), before);
}

TEST_F(SafeWriter, ReplacesALinkAndNotWhatItPointsTo) {
    disk.makeLink(safe, disk.write("target", "kept"));
    makeSafe({{"empty/", ""}});
    EXPECT_EQ(disk.read("target"), "kept");
    EXPECT_EQ(contentsOfSafe(), (Tree{{"empty/", ""}}));
}

TEST_F(SafeWriter, AddingNumbersTheNewItemsAndNeverTheOld) {
    makeSafe({{"notes.txt", "old"}, {"Docs.v1/a", "old"}, {"x-y", "old"}});
    const std::string salt = disk.read(safe).substr(15, 16);
    const auto sources = put("new", {{"NOTES.txt", "new"}, {"docs.v1/b", "new"}, {"x:y", "new"}, {"link", "-> x:y"}});
    manager.addItems(safe, sources, password, [&](const SecureArchiveProgress& report) {
        EXPECT_EQ(disk.permissions("temporary/SecureArchiveAdd"), 0700U);
        record(report);
    });

    EXPECT_EQ(contentsOfSafe(), (Tree{{"notes.txt", "old"},
                                      {"NOTES 2.txt", "new"},
                                      {"Docs.v1/", ""},
                                      {"Docs.v1/a", "old"},
                                      {"docs 2/", ""},
                                      {"docs 2/b", "new"},
                                      {"x-y", "old"},
                                      {"x-y 2", "new"}}));
    EXPECT_NE(disk.read(safe).substr(15, 16), salt);
    EXPECT_EQ(reports.front().totalUnitCount, 9);
    EXPECT_EQ(reports.back().completedUnitCount, 18);
    EXPECT_EQ(std::ranges::count_if(reports, [](const auto& report) { return report.warning.has_value(); }), 1);
    EXPECT_EQ(disk.tree("temporary/SecureArchiveAdd"), Tree{});
}

TEST_F(SafeWriter, ANumberOrARepairNeverMakesANameTooLongToRestore) {
    const auto name = [](std::size_t length, const std::string& ending) { return std::string(length, 'n') + ending; };
    const Tree old{{name(251, ".txt"), "old"}, {"a." + name(253, ""), "old"}};
    makeSafe(old);
    manager.addItems(
        safe, put("new", {{name(251, ".txt"), "1"}, {"a." + name(253, ""), "2"}, {"~" + name(250, ".txt"), "3"}}),
        password);

    Tree expected{{name(249, " 2.txt"), "1"}, {"a 2." + name(124, ""), "2"}, {"_~" + name(249, ".txt"), "3"}};
    expected.insert(old.begin(), old.end());
    EXPECT_EQ(contentsOfSafe(), expected);
}

TEST_F(SafeWriter, AddingKeepsAnOldNameThatANewItemCouldNotHave) {
    put("source", {{"d/~draft", "old"}});
    const std::vector<NamedSource> asIs{{disk / "source/d", "d", NamedSource::Origin::formerSafe}};
    writeArchive(files, scheduler, limits, asIs, safe, password, {});
    manager.addItems(safe, put("new", {{"b", "new"}}), password);
    EXPECT_EQ(contentsOfSafe(), (Tree{{"b", "new"}, {"d/", ""}, {"d/~draft", "old"}}));
}

TEST_F(SafeWriter, AddingFailsWhenAnOldItemIsCleanedOutOfTheWorkFolder) {
    makeSafe({{"z", "old"}});
    const std::string before = disk.read(safe);
    const auto clean = [this](const SecureArchiveProgress& report) {
        if (const Path base = "temporary/SecureArchiveAdd"; report.currentPath == "b") {
            disk.remove(base / disk.list(base).at(0) / "contents/z");
        }
    };
    EXPECT_THROW(manager.addItems(safe, put("new", {{"b", "new"}}), password, clean), FileError);
    EXPECT_EQ(disk.read(safe), before);
}

TEST_F(SafeWriter, AFailedAddKeepsTheOldSafeAndNoPlaintext) {
    makeSafe({{"a", "old"}});
    const Tree before = disk.tree("safes");
    const auto sources = put("new", {{"b", "new"}});
    const auto cancelWhenWriting = [](const SecureArchiveProgress& report) {
        if (report.currentPath == "b") {
            cancel(report);
        }
    };
    EXPECT_EQ(errorOf([&] { manager.addItems(safe, sources, "wrong"); }).kind, Case::wrongPasswordOrCorruptArchive);
    EXPECT_EQ(errorOf([&] { manager.addItems(safe, sources, password, cancel); }).kind, Case::cancelled);
    EXPECT_EQ(errorOf([&] { manager.addItems(safe, sources, password, cancelWhenWriting); }).kind, Case::cancelled);
    EXPECT_EQ(errorOf([&] { manager.addItems(safe, {{disk / "safes"}}, password); }).kind, Case::archiveContainsItself);
    EXPECT_EQ(disk.tree("safes"), before);
    EXPECT_EQ(disk.tree("temporary/SecureArchiveAdd"), Tree{});
}

TEST_F(SafeWriter, ASafeThatCannotBeSyncedOrClosedReplacesNothing) {
    disk.write(safe, "old");
    for (const char* call : {"sync", "close"}) {
        calls.reset();
        calls.fail({.call = call, .path = "archive.safe"});
        EXPECT_THROW(makeSafe({{"a", "1"}}), FileError) << call;
        EXPECT_EQ(disk.tree("safes"), (Tree{{"a.safe", "old"}}));
    }
}

TEST_F(SafeWriter, MakesNoFolderThroughALinkThatAppearsAfterTheCheck) {
    const auto sources = put("source", {{"a", "1"}});
    disk.makeFolder("out");
    disk.makeFolder("outside");
    // After the checks, while the missing folder is being made.
    calls.fail({.call = "openAt", .path = "out/new", .code = 0, .times = 1, .action = [&] {
                    std::filesystem::rename(disk / "out", disk / "moved");
                    disk.makeLink("out", disk / "outside");
                }});
    EXPECT_ANY_THROW(manager.createArchive(sources, disk / "out/new/a.safe", password));
    EXPECT_EQ(disk.tree("outside"), Tree{});
}

TEST(SafeWriterFaults, WhicheverCallFailsTheSafeIsTheOldOneOrTheCompleteNewOne) {
    const Tree old{{"old", "1"}};
    for (const auto& [limits, isAdding] : {std::pair{SafeFixture::limits, false},
                                           {SafeFixture::limits, true},
                                           {SafeFixture::largeChunks, false},
                                           {SafeFixture::largeChunks, true}}) {
        // Two chunks and a bit.
        const Tree fresh{{"d/", ""}, {"d/new", std::string(limits.chunkSize * 2 + 100, 'n')}};
        Tree expected = fresh;
        if (isAdding) {
            expected.insert(old.begin(), old.end());
        }
        test::forEveryFailure([&](test::FailingRun& run) {
            SafeFixture safes(limits);
            safes.makeSafe(old);
            const Tree before = safes.disk.tree("safes");
            const auto sources = safes.put("new", fresh);
            const bool succeeded = run.attempt(safes.calls, [&] {
                isAdding ? safes.manager.addItems(safes.safe, sources, safes.password)
                         : safes.manager.createArchive(sources, safes.safe, safes.password);
            });
            if (succeeded) {
                EXPECT_EQ(safes.contentsOfSafe(), expected);
            } else {
                EXPECT_EQ(safes.disk.tree("safes"), before);
                EXPECT_EQ(safes.disk.tree("temporary/SecureArchiveAdd"), Tree{});
            }
        });
    }
}

} // namespace
} // namespace parvex::safes
