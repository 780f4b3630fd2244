#include "libs/secure-archive/tests/SafeFixture.h"

namespace parvex::safes {
namespace {

using testing::ElementsAre;

struct SafeRestore : testing::Test, SafeFixture {};

struct Clash {
    std::string name;
    Policy policy;
    std::optional<PathSelection> selection;
    Tree before;
    Tree after;
};

TEST_F(SafeRestore, ASelectionTakesWhatLiesBelowItWhateverItsCase) {
    makeSafe({{"docs/a", "1"}, {"docs/sub/b", "22"}, {"docs/sub/empty", ""}, {"docs2/c", "3"}});
    std::vector<SecureArchiveProgress> reports;
    const auto results = restore(Policy::fail, {{"DOCS/sub", "Docs/A"}}, [&](const auto& report) {
        EXPECT_EQ(disk.permissions("restored" / Path(disk.list("restored").at(0))), 0700U);
        reports.push_back(report);
    });
    EXPECT_THAT(results, ElementsAre(destination / "docs/a", destination / "docs/sub", destination / "docs/sub/b",
                                     destination / "docs/sub/empty"));
    EXPECT_EQ(reports, (std::vector<SecureArchiveProgress>{{1, 3, "docs/a"}, {3, 3, "docs/sub/b"}}));
    EXPECT_THAT(disk.list(destination), ElementsAre("docs"));
    EXPECT_EQ(errorOf([&] { restore(Policy::fail, {{"doc"}}); }).kind, Case::emptySelection);
}

TEST_F(SafeRestore, EachPolicyTreatsWhatIsInTheWayAsStated) {
    makeSafe({{"a.txt", "A"}, {"a 2.txt", "A2"}, {"p.v1/x", "X"}, {"p 2/y", "Y"}});
    disk.makeFolder("outside");
    const std::string link = "-> " + (disk / "outside").string();
    const PathSelection file{"a.txt"};
    const PathSelection folder{"p.v1"};
    const PathSelection child{"p.v1/x"};
    const Tree oldFolder{{"p.v1/", ""}, {"p.v1/old", "o"}};
    const Tree newFolder{{"p.v1/", ""}, {"p.v1/x", "X"}};
    const Tree merged{{"p.v1/", ""}, {"p.v1/old", "o"}, {"p.v1/x", "X"}};
    const std::vector<Clash> table{
        {"a folder merges", Policy::fail, folder, oldFolder, merged},
        {"another case is another item", Policy::fail, file, {{"A.TXT", "o"}}, {{"A.TXT", "o"}, {"a.txt", "A"}}},
        {"file for file", Policy::replace, file, {{"a.txt", "o"}}, {{"a.txt", "A"}}},
        {"file for folder", Policy::replace, file, {{"a.txt/old", "o"}}, {{"a.txt", "A"}}},
        {"folder for folder", Policy::replace, folder, oldFolder, newFolder},
        {"folder for link", Policy::replace, folder, {{"p.v1", link}}, newFolder},
        {"parent for link", Policy::replace, child, {{"p.v1", link}}, newFolder},
        {"a mere parent merges", Policy::replace, child, oldFolder, merged},
        {"a mere parent keeps its name", Policy::keepBoth, child, oldFolder, merged},
        {"dangling link", Policy::keepBoth, file, {{"a.txt", "-> x"}}, {{"a.txt", "-> x"}, {"a 2.txt", "A"}}},
        {"blocked parent", Policy::keepBoth, child, {{"p.v1", link}}, {{"p.v1", link}, {"p 2/", ""}, {"p 2/x", "X"}}},
        {"numbers that the restore brings are taken",
         Policy::keepBoth,
         {{"a.txt", "a 2.txt", "p.v1", "p 2/y"}},
         {{"a.txt", "o"}, {"a 3.txt", "o"}, {"p.v1/", ""}},
         {{"a.txt", "o"},
          {"a 2.txt", "A2"},
          {"a 3.txt", "o"},
          {"a 4.txt", "A"},
          {"p.v1/", ""},
          {"p 2/", ""},
          {"p 2/y", "Y"},
          {"p 3/", ""},
          {"p 3/x", "X"}}},
    };
    for (const Clash& clash : table) {
        put(destination, clash.before);
        restore(clash.policy, clash.selection);
        EXPECT_EQ(disk.tree(destination), clash.after) << clash.name;
        disk.remove(destination);
    }
    EXPECT_EQ(disk.tree("outside"), Tree{});
    EXPECT_EQ(disk.tree("restored"), Tree{});
}

TEST_F(SafeRestore, AConflictOrCancellationChangesNothing) {
    makeSafe({{"a", "1"}, {"d/x", "2"}});
    const std::vector<std::pair<Tree, std::string>> conflicts{
        {{{"out/d/x", "old"}}, destination / "d/x"},
        {{{"out/d", "old"}}, "d"},
        {{{"out/d", "-> ."}}, "d"},
        {{{"out", "-> ."}}, destination},
    };
    for (const auto& [existing, named] : conflicts) {
        put("restored", existing);
        const Tree before = disk.tree("restored");
        EXPECT_EQ(errorOf([&] { restore(); }), SecureArchiveError(Case::conflict, named));
        EXPECT_EQ(disk.tree("restored"), before);
        disk.remove(destination);
    }
    const auto cancel = [](const SecureArchiveProgress&) { throw SecureArchiveError(Case::cancelled); };
    EXPECT_EQ(errorOf([&] { restore(Policy::replace, {}, cancel); }).kind, Case::cancelled);
    EXPECT_EQ(disk.tree("restored"), Tree{});
}

TEST_F(SafeRestore, NeverReplacesTheFolderThatHoldsTheSafe) {
    safe = destination / "docs/a.safe";
    makeSafe({{"docs/a", "1"}, {"other", "2"}});
    const Tree before = disk.tree("restored");
    EXPECT_EQ(errorOf([&] { restore(Policy::replace, {{"docs"}}); }),
              SecureArchiveError(Case::conflict, safe.native()));
    EXPECT_EQ(disk.tree("restored"), before);

    restore(Policy::replace, {{"docs/a"}});
    EXPECT_THAT(disk.list(destination / "docs"), ElementsAre("a", "a.safe"));
}

TEST_F(SafeRestore, SweepsWhatACrashLeftBesideItsDestinationOfARestoreOfAnyItem) {
    makeSafe({{"a", "1"}});
    const std::string left = ".SecureArchiveExtract-other-7D5E2C0A-7A43-4C3B-9C51-3B6A1F2E9D10";
    disk.write("restored" / Path(left) / "items/secret", "plaintext");
    // The user's own items that only start like a work folder, and one that another restore holds.
    disk.write("restored/.SecureArchiveExtract-other", "own");
    disk.write("restored/.SecureArchiveExtract-other-notes", "own");
    const StagingFolder running(files, disk / "restored", ".SecureArchiveExtract-third");

    restore();
    EXPECT_THAT(disk.list("restored"),
                testing::UnorderedElementsAre(".SecureArchiveExtract-other", ".SecureArchiveExtract-other-notes",
                                              lastComponent(running.path()), "out"));
}

// Names that the program gives its own records, staging and temporaries, at any depth of a Safe: restored as they
// are, the next restore there would take them for its own and follow them.
TEST_F(SafeRestore, RestoresNoItemUnderANameOfTheProgramsOwn) {
    const std::string record = ".parvex-replacing-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E";
    const std::string backup = ".parvex-former-7D5E2C0A-7A43-4C3B-9C51-3B6A1F2E9D10";
    const std::string staging = ".SecureArchiveExtract-x-1C9F2E3D-6A7B-4C8D-9E0F-1A2B3C4D5E6F";
    const std::string temporary = ".parvex-2D0A3F4E-7B8C-4D9E-0F1A-2B3C4D5E6F70.tmp";
    makeSafe({{record, "victim.txt\n" + backup + "\n"},
              {backup, "planted"},
              {"_" + backup, "the user's own"},
              {staging + "/kept", "restored"},
              {"deeper/" + record, "../victim.txt\n" + backup + "\n"},
              {"deeper/" + temporary, "restored"},
              {"deeper/" + backup + "/" + backup, "planted"},
              {"a.txt", "A"}});
    const Tree restored{{"_" + record, "victim.txt\n" + backup + "\n"},
                        {"_" + backup, "planted"},
                        {"__" + backup, "the user's own"},
                        {"_" + staging + "/", ""},
                        {"_" + staging + "/kept", "restored"},
                        {"a.txt", "A"},
                        {"deeper/", ""},
                        {"deeper/_" + record, "../victim.txt\n" + backup + "\n"},
                        {"deeper/_" + temporary, "restored"},
                        {"deeper/_" + backup + "/", ""},
                        {"deeper/_" + backup + "/_" + backup, "planted"}};
    const std::vector<Path> results = restore();
    EXPECT_TRUE(std::ranges::find(results, destination / ("_" + staging)) != results.end());
    EXPECT_EQ(disk.tree(destination), restored);

    // The next restores into that folder, and into one below it, leave all of it as it is.
    restore(Policy::keepBoth, {{"a.txt"}});
    destination /= "inner";
    restore(Policy::fail, {{"a.txt"}});
    destination = destination.parent_path();
    Tree expected = restored;
    expected.insert({{"a 2.txt", "A"}, {"inner/", ""}, {"inner/a.txt", "A"}});
    EXPECT_EQ(disk.tree(destination), expected);
}

TEST_F(SafeRestore, ReplacesItemsWithTheLongestNames) {
    const std::string name(255, 'n');
    makeSafe({{name, "new"}});
    destination.replace_filename(name);
    put(destination, {{name, "old"}});
    restore(Policy::replace);
    EXPECT_EQ(disk.tree(destination), (Tree{{name, "new"}}));
}

TEST(SafeRestoreFaults, WhicheverCallFailsEachItemIsOldOrComplete) {
    for (const SecureArchiveLimits& limits : {SafeFixture::limits, SafeFixture::largeChunks}) {
        const Tree fresh{{"a", std::string(limits.chunkSize * 2 + 100, 'n')}, {"d/", ""}, {"d/new", "n"}};
        const Tree old{{"a", "o"}, {"d/", ""}, {"d/old", "o"}};
        const Tree onlyFirstItem{{"a", fresh.at("a")}, {"d/", ""}, {"d/old", "o"}};
        test::forEveryFailure([&](test::FailingRun& run) {
            SafeFixture safes(limits);
            safes.makeSafe(fresh);
            safes.put(safes.destination, old);
            bool isStaged = false;
            const bool succeeded = run.attempt(safes.calls, [&] {
                safes.restore(Policy::replace, {},
                              [&](const auto& report) { isStaged = report.currentPath == "d/new"; });
            });
            Tree found = safes.disk.tree(safes.destination);
            if (succeeded) {
                // When the failing call was the removal of a backup, that stays.
                std::erase_if(found, [](const auto& item) { return item.first.starts_with(".SecureArchiveReplace-"); });
                EXPECT_EQ(found, fresh);
            } else {
                EXPECT_TRUE(found == old || (isStaged && found == onlyFirstItem)) << testing::PrintToString(found);
                EXPECT_THAT(safes.disk.list("restored"), ElementsAre("out"));
            }
        });
    }
}

TEST_F(SafeRestore, AFailureNamesWhatTheUserChoseAndNeverTheWorkFolder) {
    makeSafe({{"Docs/sub/blob.bin", "data"}});
    calls.fail({.call = "write", .path = "blob.bin", .code = ENOSPC});
    EXPECT_EQ(test::thrown<FileError>([&] { restore(); }).what(),
              (destination / "Docs/sub/blob.bin").string() + ": No space left on device.");
    calls.reset();

    calls.fail({.call = "makeFolderAt", .path = "SecureArchiveExtract", .code = EROFS});
    EXPECT_EQ(test::thrown<FileError>([&] { restore(); }).what(),
              destination.parent_path().string() + ": Read-only file system.");
    calls.reset();

    calls.fail({.call = "write", .path = "archive.safe", .code = ENOSPC});
    EXPECT_EQ(test::thrown<FileError>([&] { makeSafe({{"b", "data"}}); }).what(),
              safe.string() + ": No space left on device.");
}

} // namespace
} // namespace parvex::safes
