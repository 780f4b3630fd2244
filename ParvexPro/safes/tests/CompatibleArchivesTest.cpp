#include "ParvexPro/safes/CompatibleEncryptedArchiveError.h"
#include "ParvexPro/safes/CompatibleEncryptedArchiveTool.h"
#include "libs/finder-features/CompatibleArchiveEncryption.h"
#include "libs/secure-archive/SecureArchiveError.h"
#include "libs/secure-archive/SecureArchiveManager.h"
#include "platform/linux/core/LinuxProcesses.h"
#include "tests/support/SimulatedMachine.h"
#include "tests/support/Thrown.h"

#include <gmock/gmock.h>

namespace parvex::safes {
namespace {

using Case = CompatibleEncryptedArchiveError::Case;
using Format = SecureArchiveFileFormat;
using Kind = SecureArchiveListedEntryKind;
using Paths = std::vector<Path>;
using platform::Command;
using platform::SimulatedProcesses;
using test::Tree;
using testing::ElementsAre;

const Path hdiutil = "/usr/bin/hdiutil";

template <class Operation>
CompatibleEncryptedArchiveError errorOf(Operation operation) {
    return test::thrown<CompatibleEncryptedArchiveError>(operation);
}

struct CompatibleArchives : testing::Test, test::SimulatedMachine {
    void TearDown() override { EXPECT_EQ(disk.tree(folders.temporary), Tree{}); }

    [[nodiscard]] Tree extracted(const Path& archive, const std::optional<std::string>& password) const {
        PathSelection everything;
        for (const auto& entry : real.sevenZip().listSevenZipArchive(archive, password)) {
            everything.insert(entry.path);
        }
        const test::TemporaryFolder folder;
        real.sevenZip().extractSevenZipArchive(archive, folder.path(), password, everything, {});
        return folder.tree();
    }

    bool isCancelled = false;
    platform::LinuxProcesses realProcesses{bundle};
    CompatibleEncryptedArchiveTool real{files, realProcesses, bundle, folders};
    CompatibleEncryptedArchiveTool scripted{files, processes, bundle, folders, [this] { return isCancelled; }};
    Path image = disk.write("Tax 2024.dmg", "old");
};

TEST_F(CompatibleArchives, PacksAddsAndExtractsThroughTheRealTool) {
    const Paths sources{disk.write("x/-a*.txt", "A"), disk.write("x/sub/@Grüße", "B")};
    const Paths more{disk.write("y/c", "C")};
    disk.write("x/-a-not-chosen.txt");
    for (const Format format : {Format::sevenZip, Format::zip}) {
        const Path archive = disk / "out" / ("a." + fileExtension(format));
        real.createCompatibleArchive(format, more, archive, std::nullopt, {});
        EXPECT_EQ(finder::CompatibleArchiveEncryption::isEncrypted(files, archive), false);
        EXPECT_EQ(extracted(archive, std::nullopt), (Tree{{"c", "C"}}));

        // A new file keeps nothing of the one that it replaces.
        real.createCompatibleArchive(format, sources, archive, "secret", {});
        EXPECT_EQ(finder::CompatibleArchiveEncryption::isEncrypted(files, archive), true);
        Tree expected{{"-a*.txt", "A"}, {"sub/", ""}, {"sub/@Grüße", "B"}};
        EXPECT_EQ(extracted(archive, "secret"), expected);
        EXPECT_EQ(errorOf([&] { return extracted(archive, "wrong"); }).kind, Case::processFailed);

        const std::string before = disk.read(archive);
        EXPECT_EQ(errorOf([&] { real.addToCompatibleArchive(format, more, archive, "mistyped", {}); }).kind,
                  Case::processFailed);
        EXPECT_EQ(disk.read(archive), before);
        real.addToCompatibleArchive(format, more, archive, "secret", {});
        expected["c"] = "C";
        EXPECT_EQ(extracted(archive, "secret"), expected);
    }
    EXPECT_THAT(disk.list("out"), ElementsAre("a.7z", "a.zip"));
}

TEST_F(CompatibleArchives, ExtractionMergesFoldersButFollowsNoLinkAndErasesNoFolder) {
    const Path archive = disk / "a.zip";
    for (const char* name : {"in/docs/a", "in/linked/b", "in/wasFile/c", "in/z"}) {
        disk.write(name, "new");
    }
    real.createCompatibleArchive(Format::zip,
                                 Paths{disk / "in/docs", disk / "in/linked", disk / "in/wasFile", disk / "in/z"},
                                 archive, std::nullopt, {});
    for (const char* name : {"to/out/docs/a", "to/out/docs/old", "to/out/wasFile", "to/out/z/precious"}) {
        disk.write(name, "old");
    }
    disk.makeLink("to/out/linked", disk.makeFolder("outside"));
    // As with a home folder, nothing can be made beside the destination.
    systemCalls.fail({.call = "makeFolderAt", .path = "/to/.", .code = EACCES});

    const auto error = test::thrown<SecureArchiveError>([&] {
        real.sevenZip().extractSevenZipArchive(archive, disk / "to/out", std::nullopt,
                                               {"docs", "linked", "wasFile", "z"}, {});
    });
    EXPECT_EQ(error, SecureArchiveError(SecureArchiveError::Case::conflict, (disk / "to/out/z").native()));
    EXPECT_EQ(disk.tree("to/out"), (Tree{{"docs/", ""},
                                         {"docs/a", "new"},
                                         {"docs/old", "old"},
                                         {"linked/", ""},
                                         {"linked/b", "new"},
                                         {"wasFile/", ""},
                                         {"wasFile/c", "new"},
                                         {"z/", ""},
                                         {"z/precious", "old"}}));
    EXPECT_EQ(disk.tree("outside"), Tree{});
    EXPECT_THAT(disk.list("to"), ElementsAre("out"));
}

/// Each test takes one share of the kill points, so that the shares run at once.
struct CompatibleArchiveKills : CompatibleArchives, testing::WithParamInterface<std::size_t> {};

TEST_P(CompatibleArchiveKills, AKilledExtractionLeavesEachItemOldOrNewAndNoStaging) {
    const Tree old{{"docs/", ""}, {"docs/a", "old"}, {"docs/old", "old"}, {"wasFile", "old"}, {"z", "old"}};
    const Tree fresh{{"docs/", ""},    {"docs/a", "new"},    {"docs/old", "old"},
                     {"wasFile/", ""}, {"wasFile/c", "new"}, {"z", "new"}};
    for (const char* name : {"in/docs/a", "in/wasFile/c", "in/z"}) {
        disk.write(name, "new");
    }
    const auto itemOf = [](const Tree& tree, const std::string& name) {
        Tree item;
        std::ranges::copy_if(tree, std::inserter(item, item.end()), [&](const auto& entry) {
            return entry.first == name || entry.first.starts_with(name + "/");
        });
        return item;
    };
    const auto expectEachItemOldOrNew = [&](const Tree& found) {
        for (const char* name : {"docs", "wasFile", "z"}) {
            EXPECT_TRUE(itemOf(found, name) == itemOf(old, name) || itemOf(found, name) == itemOf(fresh, name))
                << name << ": " << testing::PrintToString(found);
        }
    };
    const SecureArchiveManager engine(files, scheduler, folders.temporary, {.chunkSize = 1024, .iterations = 1000});
    const Path safe = disk / "a.safe";
    engine.createArchive(std::array{disk.write("kept/s", "kept")}, safe, "password");

    // Without the exchange, each item is replaced in two renames under a record that the next operation in the
    // destination finds, whichever folder below it the item is in.
    for (const auto& [format, archive, canExchange, name] :
         {std::tuple(Format::zip, disk / "a.zip", true, "extractZipKillPoints"),
          std::tuple(Format::zip, disk / "a.zip", false, "extractZipWithoutExchangeKillPoints"),
          std::tuple(Format::sevenZip, disk / "a.7z", true, "extract7zKillPoints"),
          std::tuple(Format::sevenZip, disk / "a.7z", false, "extract7zWithoutExchangeKillPoints")}) {
        SCOPED_TRACE(name);
        if (!disk.exists(archive)) {
            real.createCompatibleArchive(format, Paths{disk / "in/docs", disk / "in/wasFile", disk / "in/z"}, archive,
                                         std::nullopt, {});
        }
        const std::size_t killPoints = test::forEveryCrash(
            systemCalls,
            [&] {
                disk.remove("to");
                disk.restore("to/out", old);
            },
            [&] {
                systemCalls.refuseExchange(!canExchange);
                real.sevenZip().extractSevenZipArchive(archive, disk / "to/out", std::nullopt, {"docs", "wasFile", "z"},
                                                       {});
            },
            [&](const test::CrashRun& run) {
                // The user restores a Safe into the folder, which first undoes a replacement there that the crash
                // cut short, and then extracts one item again, which also clears away the staging.
                engine.extractArchive(safe, disk / "to/out", "password", std::nullopt,
                                      SecureArchiveConflictPolicy::fail);
                expectEachItemOldOrNew(disk.tree("to/out"));
                real.sevenZip().extractSevenZipArchive(archive, disk / "to/out", std::nullopt, {"z"}, {});
                Tree found = disk.tree("to/out");
                EXPECT_EQ(found["s"], "kept");
                found.erase("s");
                if (!run.wasKilled) {
                    EXPECT_EQ(found, fresh);
                }
                expectEachItemOldOrNew(found);
                EXPECT_THAT(disk.list("to/out"), ElementsAre("docs", "s", "wasFile", "z"));
            },
            test::crashShare(GetParam()));
        RecordProperty(name, static_cast<int>(killPoints));
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, CompatibleArchiveKills, testing::Range<std::size_t>(0, test::crashShares));

// What the tool unpacks lands under no name that the program gives its own records, staging or temporaries, which
// the next extraction or restore there would take for its own.
TEST_F(CompatibleArchives, ExtractionLeavesNoItemUnderANameOfTheProgramsOwn) {
    const std::string record = ".parvex-replacing-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E";
    const std::string backup = ".parvex-former-7D5E2C0A-7A43-4C3B-9C51-3B6A1F2E9D10";
    const std::string staging = ".secure-archive-extract-1C9F2E3D-6A7B-4C8D-9E0F-1A2B3C4D5E6F";
    const Tree packed{{record, "victim.txt\n" + backup + "\n"},
                      {backup, "planted"},
                      {"_" + backup, "the user's own"},
                      {"sub/" + staging + "/kept", "extracted"},
                      {"victim.txt", "the user's own"}};
    PathSelection everything;
    for (const auto& [path, contents] : packed) {
        disk.write("in" / Path(path), contents);
        everything.insert(path.substr(0, path.find('/')));
    }
    std::vector<Path> sources;
    for (const std::string& name : everything) {
        sources.push_back(disk / "in" / name);
    }
    for (const Format format : {Format::sevenZip, Format::zip}) {
        const Path archive = disk / ("a." + fileExtension(format));
        real.createCompatibleArchive(format, sources, archive, std::nullopt, {});
        const Path out = disk / "out" / fileExtension(format);
        for (int time = 0; time < 2; ++time) {
            real.sevenZip().extractSevenZipArchive(archive, out, std::nullopt, everything, {});
        }
        EXPECT_EQ(disk.tree(out), (Tree{{"_" + record, "victim.txt\n" + backup + "\n"},
                                        {"_" + backup, "planted"},
                                        {"__" + backup, "the user's own"},
                                        {"sub/", ""},
                                        {"sub/_" + staging + "/", ""},
                                        {"sub/_" + staging + "/kept", "extracted"},
                                        {"victim.txt", "the user's own"}}));
    }
}

TEST_F(CompatibleArchives, ListsOnlyTheNamedArchiveAndKeepsALinkOnlyWhenItStaysInside) {
    disk.write("src/target.txt", "t");
    disk.makeLink("src/inside", "target.txt");
    disk.makeLink("src/absolute", "/etc/passwd");
    const auto pack = [&](const Path& archive, const std::vector<std::string>& names) {
        Command command{.executable = real.sevenZip().sevenZipToolURL(),
                        .arguments = {"a", "-bd", "-y", "-spd", "-snl", archive, "--"},
                        .workingFolder = disk / "src"};
        command.arguments.insert(command.arguments.end(), names.begin(), names.end());
        EXPECT_TRUE(realProcesses.run(command).succeeded());
        return archive;
    };
    const auto extractedInto = [&](const Path& archive, const Path& folder) {
        real.sevenZip().extractSevenZipArchive(archive, disk.makeFolder(folder), std::nullopt,
                                               {"target.txt", lastComponent(folder)}, {});
        return disk.tree(folder);
    };
    for (const std::string extension : {"zip", "7z"}) {
        SCOPED_TRACE(extension);
        const Path kept = pack(disk / ("kept." + extension), {"target.txt", "inside"});
        const Path leaving = pack(disk / ("leaving." + extension), {"target.txt", "absolute"});
        const Path wildcard = pack(disk / ("*." + extension), {"target.txt"});

        std::vector<std::string> listed;
        for (const auto& entry : real.sevenZip().listSevenZipArchive(wildcard, std::nullopt)) {
            listed.push_back(entry.path);
        }
        EXPECT_THAT(listed, ElementsAre("target.txt"));

        EXPECT_EQ(extractedInto(kept, "inside"), (Tree{{"inside", "-> target.txt"}, {"target.txt", "t"}}));
        EXPECT_EQ(test::thrown<SecureArchiveError>([&] { extractedInto(leaving, "absolute"); }),
                  SecureArchiveError(SecureArchiveError::Case::pathTraversal, "absolute"));
        EXPECT_EQ(disk.tree("absolute"), Tree{});
        disk.remove("inside");
        disk.remove("absolute");
    }
}

TEST_F(CompatibleArchives, PrefersTheBundledToolAndGivesItThePasswordOnlyOnStandardInput) {
    const Path tool = disk.write(bundle.resources() / "7zz");
    processes.install(tool, SimulatedProcesses::exited(2, "second\n", "  first\n"));
    const Paths sources{"/Users/a/f1", "/Volumes/Disk/f2"};
    EXPECT_STREQ(
        errorOf([&] { scripted.createCompatibleArchive(Format::zip, sources, disk / "a.zip", "pw", {}); }).what(),
        "7zz failed:\nfirst second");

    const Command& command = processes.commands.at(0);
    EXPECT_THAT(command.arguments, ElementsAre("a", "-bd", "-y", "-spd", "-tzip", "-mem=AES256", "-p",
                                               testing::EndsWith("/a.zip"), "--", "Users/a/f1", "Volumes/Disk/f2"));
    EXPECT_EQ(command.workingFolder, "/");
    EXPECT_EQ(command.standardInput, "pw\npw\n");

    disk.remove(tool);
    systemCalls.fail({.call = "statusAt", .path = "/7z", .code = ENOENT});
    EXPECT_EQ(errorOf([&] { return scripted.sevenZip().sevenZipToolURL(); }).kind, Case::sevenZipToolMissing);
}

TEST_F(CompatibleArchives, AListingIsUsedOnlyWhenItIsWholeAndSafe) {
    const Path tool = disk.write(bundle.resources() / "7zz");
    const auto list = [&](const std::string& entries) {
        processes.install(tool, SimulatedProcesses::exited(0, "Path = a.7z\n----------\n" + entries));
        return scripted.sevenZip().listSevenZipArchive(image, std::nullopt);
    };
    EXPECT_EQ(list("Path = d\nAttributes = D\n\nPath = \nSize = 9\nPath = d/a\nSize = 12\nPacked Size = 3\nPath = "
                   "b\nSize = 1x"),
              (std::vector<SecureArchiveListedEntry>{
                  {"d", Kind::directory, 0}, {"d/a", Kind::file, 12}, {"b", Kind::file, 0}}));
    EXPECT_EQ(test::thrownKind<SecureArchiveError>([&] { return list("Path = ../a"); }),
              SecureArchiveError::Case::pathTraversal);
    EXPECT_EQ(test::thrownKind<SecureArchiveError>([&] { return list("Path = a\nPath = A"); }),
              SecureArchiveError::Case::invalidArchive);
    EXPECT_THAT(errorOf([&] { return list(std::string(1 << 20, 'x')); }).details,
                testing::EndsWith("\nProcess output was truncated."));
}

TEST_F(CompatibleArchives, RefusesUnsafePlacesBeforeAnyToolRuns) {
    const Paths sources{disk.makeFolder("docs")};
    const Path link = disk.makeLink("link", disk.path());
    const auto create = [&](const Path& destination) {
        return errorOf([&] { scripted.createCompatibleArchive(Format::dmg, sources, destination, "pw", {}); });
    };
    EXPECT_EQ(create(disk / "docs/a.dmg").kind, Case::destinationInsideSelection);
    EXPECT_EQ(create(link / "a.dmg").path, link);
    for (const Path& destination : {disk / "new/", disk.makeFolder("folder.dmg"), disk.makeFifo("fifo.dmg")}) {
        EXPECT_EQ(create(destination).kind, Case::unsafeDestination) << destination;
    }
    const auto open = [&](const Path& file) {
        return errorOf([&] { return scripted.diskImages().attachDiskImageForBrowsing(file, "pw"); }).kind;
    };
    EXPECT_EQ(open(link / "Tax 2024.dmg"), Case::unsafeArchive);
    EXPECT_EQ(open(disk / "folder.dmg"), Case::unsupportedArchiveFile);
    EXPECT_TRUE(processes.commands.empty());
}

TEST_F(CompatibleArchives, ADiskImageReplacesTheOldFileOnlyWhenItIsComplete) {
    const Paths sources{disk.write("a/Scan.pdf", "1"), disk.write("b/Scan.pdf", "2")};
    bool cancels = true;
    processes.install(hdiutil, [&](const Command& command) {
        EXPECT_THAT(command.arguments,
                    ElementsAre("create", "-quiet", "-format", "UDRW", "-fs", "APFS", "-volname", "Tax 2024",
                                "-srcfolder", testing::_, "-encryption", "AES-256", "-stdinpass", testing::_));
        EXPECT_EQ(command.standardInput, "pw");
        EXPECT_EQ(disk.tree(command.arguments[9]), (Tree{{"Scan.pdf", "1"}, {"Scan 2.pdf", "2"}}));
        EXPECT_EQ(disk.permissions(parentFolder(command.arguments[9])), 0700U);
        disk.write(command.arguments.back(), "new");
        isCancelled = cancels;
        EXPECT_EQ(command.shouldTerminate(), cancels);
        return SimulatedProcesses::exited(0);
    });
    std::vector<SecureArchiveProgress> reports;
    const auto create = [&] {
        reports.clear();
        scripted.createCompatibleArchive(Format::dmg, sources, image, "pw",
                                         [&](const auto& report) { reports.push_back(report); });
    };
    EXPECT_EQ(test::thrownKind<SecureArchiveError>(create), SecureArchiveError::Case::cancelled);
    EXPECT_EQ(disk.read(image), "old");

    cancels = false;
    create();
    EXPECT_EQ(disk.read(image), "new");
    EXPECT_EQ(reports, (std::vector<SecureArchiveProgress>{{0, 1, "Preparing…"}, {1, 1, "Tax 2024.dmg"}}));
    EXPECT_THROW(real.createCompatibleArchive(Format::dmg, sources, image, "pw", {}), platform::LaunchError);
}

TEST_F(CompatibleArchives, AnImageIsAlwaysDetachedAndNeverErasedWhileMounted) {
    const Paths sources{disk.write("Report.txt", "new")};
    Path mount;
    Tree volume;
    bool cancelsWhileAttaching = true;
    bool isBusy = false;
    processes.install(hdiutil, [&](const Command& command) {
        if (command.arguments[0] == "attach") {
            mount = command.arguments[4];
            disk.write(mount / "Report.txt", "old");
            isCancelled = cancelsWhileAttaching;
        } else if (!isBusy) {
            EXPECT_FALSE(command.shouldTerminate);
            volume = disk.tree(mount);
            disk.remove(mount);
            disk.makeFolder(mount);
        }
        return SimulatedProcesses::exited(command.arguments[0] == "detach" && isBusy ? 16 : 0);
    });
    const auto add = [&] { scripted.addToCompatibleArchive(Format::dmg, sources, image, "pw", {}); };

    EXPECT_EQ(test::thrownKind<SecureArchiveError>(add), SecureArchiveError::Case::cancelled);
    EXPECT_EQ(volume, (Tree{{"Report.txt", "old"}}));

    cancelsWhileAttaching = false;
    add();
    EXPECT_EQ(volume, (Tree{{"Report.txt", "old"}, {"Report 2.txt", "new"}}));
    EXPECT_EQ(disk.tree(folders.temporary), Tree{});

    isBusy = true;
    processes.commands.clear();
    EXPECT_EQ(errorOf(add).details, "The helper tool failed.");
    EXPECT_EQ(processes.commands.size(), 3U);
    EXPECT_EQ(disk.tree(mount), volume);
    disk.remove(parentFolder(mount));
}

TEST_F(CompatibleArchives, OpeningAnImageFindsItsFirstMountPoint) {
    const auto open = [&](const std::string& entities) {
        processes.install(hdiutil, SimulatedProcesses::exited(0, "<plist><dict><key>system-entities</key>" + entities +
                                                                     "</dict></plist>"));
        return scripted.diskImages().attachDiskImageForBrowsing(image, "pw");
    };
    EXPECT_EQ(open("<array><dict/><dict><key>mount-point</key><true/></dict>"
                   "<dict><key>mount-point</key><string>/Volumes/Tax</string></dict></array>"),
              "/Volumes/Tax");
    for (const char* entities : {"<array><dict/></array>", "<array><true/></array>", "<"}) {
        EXPECT_EQ(errorOf([&] { return open(entities); }).kind, Case::unsupportedExistingDMG) << entities;
    }
}

TEST_F(CompatibleArchives, TheRunnerDrainsAToolThatFloodsAndSurvivesOneThatLeavesEarly) {
    const ToolRunner runner(realProcesses, nullptr);
    const auto result =
        runner.runCapturedProcess({.executable = "/bin/sh",
                                   .arguments = {"-c", R"(exec <&-; yes | head -c 3000000; printf '\377' >&2; exit 3)"},
                                   .standardInput = std::string(1 << 20, 'p')});
    EXPECT_EQ(result.terminationStatus, 3);
    EXPECT_EQ(result.standardOutput.size(), 1U << 20);
    EXPECT_TRUE(result.standardOutputWasTruncated);
    EXPECT_EQ(result.standardError, "");
    EXPECT_FALSE(result.standardErrorWasTruncated);
}

TEST_F(CompatibleArchives, OnlyAToolThatExitedWithStatusZeroHasSucceeded) {
    using Ending = platform::ProcessResult::Ending;
    const ToolRunner runner(processes, nullptr);
    const Command command{.executable = hdiutil};
    const auto outcome = [&](const platform::ProcessResult& result) {
        processes.install(hdiutil, result);
        return std::pair{test::thrownKind<CompatibleEncryptedArchiveError>([&] { runner.run(command); }),
                         test::thrownKind<CompatibleEncryptedArchiveError>([&] { return runner.outputOf(command); })};
    };
    const std::pair failed{std::optional(Case::processFailed), std::optional(Case::processFailed)};
    EXPECT_EQ(outcome(SimulatedProcesses::exited(0, "listing")),
              (std::pair<std::optional<Case>, std::optional<Case>>()));
    EXPECT_EQ(outcome(SimulatedProcesses::exited(1, "listing")), failed);
    EXPECT_EQ(outcome({.status = 0, .ending = Ending::signalled, .output = {"listing"}}), failed);
    EXPECT_EQ(outcome({.status = 0, .ending = Ending::timedOut, .output = {"listing"}}), failed);

    // A signal's number is no exit status: the caller is told how the tool ended.
    const auto killed =
        ToolRunner(realProcesses, nullptr)
            .runCapturedProcess({.executable = "/bin/sh", .arguments = {"-c", "echo part; kill -9 $$"}});
    EXPECT_EQ(killed.ending, Ending::signalled);
    EXPECT_EQ(killed.terminationStatus, 9);
    EXPECT_EQ(killed.standardOutput, "part\n");
}

TEST(ProcessFailureDetails, TellsTheErrorsFirstAndNeverNothing) {
    const auto details = [](std::string output, std::string error, bool wasTruncated = false) {
        return processFailureDetails(ProcessCaptureResult::from(
            {.status = 1, .output = {std::move(output), wasTruncated}, .error = {std::move(error)}}));
    };
    EXPECT_EQ(details(" out\n", "\terr "), "err\nout");
    EXPECT_EQ(details("out", "\xff"), "out");
    EXPECT_EQ(details("", " \n", true), "Process output was truncated.");
    EXPECT_EQ(details("", "\n"), "The helper tool failed.");
}

} // namespace
} // namespace parvex::safes
