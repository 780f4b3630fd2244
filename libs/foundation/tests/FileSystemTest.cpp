#include "libs/foundation/tests/FileSystemFixture.h"

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace parvex::test {
namespace {

using FileAccess = FileSystemFixture;
using AtomicWrite = FileSystemFixture;
using testing::ElementsAre;

TEST_F(FileAccess, TellsAnAbsentItemFromAnUnansweredQuestion) {
    const Path file = disk.write("file");
    EXPECT_TRUE(files.exists(disk.makeLink("dangling", "nowhere")));
    EXPECT_FALSE(files.status(disk / "dangling", Links::follow));
    EXPECT_FALSE(files.exists(file / "below"));
    EXPECT_FALSE(files.status(disk / "missing/below", Links::refuse));

    calls.fail("statusAt", EACCES);
    EXPECT_THAT([&] { return files.exists(file); }, failsWith(Case::other, EACCES));
    EXPECT_FALSE(files.typeOf(file));
    // The question is asked of the open folder, and its refusal names the whole item, also for a reader that keeps it.
    FileReader reader(files, Links::refuse);
    for (const auto& ask : std::initializer_list<std::function<void()>>{[&] { (void)files.status(file); },
                                                                        [&] { (void)reader.status(file); }}) {
        EXPECT_THAT(ask, testing::Throws<FileError>(testing::Field(&FileError::path, file)));
    }
}

TEST_F(FileAccess, TreatsLinksAsAsked) {
    disk.write("real/file", "contents");
    const Path folderLink = disk.makeLink("folder", "real");
    const Path fileLink = disk.makeLink("real/link", "file");

    EXPECT_THAT([&] { return files.read(folderLink / "file", 99); },
                testing::Throws<FileError>(testing::Field(&FileError::path, folderLink)));
    EXPECT_EQ(files.read(folderLink / "file", 99, Links::refuseLast), toBytes("contents"));
    EXPECT_THAT([&] { return files.read(fileLink, 99, Links::refuseLast); }, failsWith(Case::symbolicLink));
    EXPECT_EQ(files.read(fileLink, 99, Links::follow), toBytes("contents"));
    EXPECT_THAT([&] { files.rewriteInPlace(fileLink, {}); }, failsWith(Case::symbolicLink));
    EXPECT_THAT([&] { files.setPermissions(fileLink, 0); }, failsWith(Case::symbolicLink));
    EXPECT_THAT([&] { return files.create(fileLink); }, failsWith(Case::open, EEXIST));
    // A linked folder above is let through whether the folders below it are there yet or not.
    files.createFolders(folderLink / "made/deeper", 0700, Links::refuseLast);
    EXPECT_EQ(files.typeOf(disk / "real/made/deeper"), FileStatus::Type::folder);
    EXPECT_THAT([&] { files.createFolders(folderLink / "other", 0700, Links::refuse); }, failsWith(Case::symbolicLink));
    EXPECT_THAT([&] { files.createFolders(folderLink, 0700, Links::refuseLast); }, failsWith(Case::symbolicLink));

    EXPECT_EQ(files.firstSymbolicLinkInPath(folderLink / "link"), folderLink);
    EXPECT_EQ(files.firstSymbolicLinkInPath(fileLink), fileLink);
    EXPECT_FALSE(files.firstSymbolicLinkInPath(fileLink, FileSystem::LastComponent::excluded));
    EXPECT_FALSE(files.firstSymbolicLinkInPath("/"));
}

TEST_F(FileAccess, LetsThroughOnlyTheLinksThatRootMadeInAFolderOfItsOwn) {
    constexpr unsigned nobody = 65534;
    if (geteuid() != 0) {
        GTEST_SKIP() << "Only root can make the links of root and become another user.";
    }
    ASSERT_EQ(chmod(disk.path().c_str(), 0755), 0);
    disk.write("usr/home/file", "contents");
    disk.makeFolder("system");
    const Path system = disk.makeLink("system/home", "../usr/home");
    ASSERT_EQ(chmod(disk.makeFolder("writable").c_str(), 0777), 0);
    const Path inShared = disk.makeLink("writable/home", "../usr/home");
    const Path theirs = disk.makeLink("system/theirs", "../usr/home");
    ASSERT_EQ(lchown(theirs.c_str(), nobody, nobody), 0);
    const Path planted = disk.makeLink("writable/planted", "../usr/home");
    ASSERT_EQ(lchown(planted.c_str(), nobody, nobody), 0);
    // Where the system's link leads, the planted link is no more the system's than where it stands.
    const std::vector<Path> chains{disk.makeLink("system/chained", "../writable/planted"),
                                   disk.makeLink("system/absolute", planted)};

    // Root cannot tell its own links from the system's.
    EXPECT_EQ(files.firstSymbolicLinkInPath(system / "file"), system);
    EXPECT_THAT([&] { return files.read(system / "file", 99); }, failsWith(Case::symbolicLink));

    const pid_t child = fork();
    if (child == 0) {
        if (setresgid(nobody, nobody, nobody) != 0 || setresuid(nobody, nobody, nobody) != 0) {
            _exit(77);
        }
        int failures = 0;
        const auto check = [&](bool passed) { failures = failures * 2 + (passed ? 0 : 1); };
        check(!files.firstSymbolicLinkInPath(system / "file"));
        try {
            check(files.read(system / "file", 99) == toBytes("contents"));
        } catch (const FileError&) {
            check(false);
        }
        for (const Path& chained : chains) {
            check(files.firstSymbolicLinkInPath(chained / "file") == planted);
            try {
                std::ignore = files.read(chained / "file", 99);
                check(false);
            } catch (const FileError& error) {
                check(error.kind == Case::symbolicLink && error.path == planted);
            }
        }
        for (const Path& link : {inShared, theirs}) {
            check(files.firstSymbolicLinkInPath(link / "file") == link);
            try {
                std::ignore = files.read(link / "file", 99);
                check(false);
            } catch (const FileError& error) {
                check(error.kind == Case::symbolicLink && error.path == link &&
                      error.what() == link.string() + ": Is a symbolic link.");
            }
        }
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "This test runs as a user that cannot become another.";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks that failed, as bits from the last";
}

TEST_F(FileAccess, ResolvesAsFarAsThePathExists) {
    disk.makeFolder("a/b");
    disk.makeLink("relative", "a/b");
    disk.makeLink("absolute", disk / "relative");
    EXPECT_EQ(files.resolved(disk / "absolute/../new/./file/"), disk / "a/new/file");
    EXPECT_EQ(files.resolved(disk.makeLink("loop", "loop")), disk / "loop");
    EXPECT_EQ(files.resolved("/.."), "/");
}

TEST_F(FileAccess, OpensOnlyRegularFilesAndNeverWaitsOnAFifo) {
    const Path fifo = disk.makeFifo("fifo");
    EXPECT_THAT([&] { return files.openForReading(fifo); }, failsWith(Case::notRegularFile));
    EXPECT_THAT([&] { return files.openForWriting(fifo); }, failsWith(Case::notRegularFile));
    EXPECT_THAT([&] { return files.openForReading(disk.path()); }, failsWith(Case::isFolder));
    EXPECT_THAT([&] { return files.openForWriting(disk.path()); }, failsWith(Case::isFolder));
}

TEST_F(FileAccess, RefusesAPathThatANulWouldCutShort) {
    const Path path = disk.write("file").string() + '\0' + ".txt";
    EXPECT_FALSE(files.tryRead(path, 1));
    EXPECT_FALSE(files.tryRemove(path));
    EXPECT_TRUE(disk.exists("file"));
}

/// Bytes whose every piece differs from its neighbours, so that a piece read into the wrong place shows.
std::string patterned(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t at = 0; at < size; ++at) {
        text[at] = static_cast<char>('a' + at % 23);
    }
    return text;
}

TEST_F(FileAccess, ReadsUpToTheLimitEvenWhenTheFileGrows) {
    const Path file = disk.write("file", "12345");
    EXPECT_EQ(files.read(file, 5), toBytes("12345"));
    EXPECT_EQ(files.read(file, std::numeric_limits<std::uint64_t>::max()), toBytes("12345"));
    EXPECT_THAT([&] { return files.read(file, 4); },
                testing::Throws<FileError>(testing::Field(&FileError::byteCount, 5)));

    const auto readWhileGrowing = [&](std::size_t grownSize, std::uint64_t limit) {
        disk.write("file", "12345");
        calls.fail({.call = "read", .code = 0, .times = 1, .action = [&] {
                        disk.write("file", std::string(grownSize, 'x'));
                    }});
        return files.read(file, limit);
    };
    EXPECT_EQ(readWhileGrowing(9000, 9000).size(), 9000);
    // One that shrinks is read to its new end.
    EXPECT_EQ(readWhileGrowing(3, 9000), toBytes("xxx"));
    EXPECT_THAT([&] { return readWhileGrowing(9000, 8999); }, failsWith(Case::tooLarge));
    // Past the pieces in which a large file is read.
    constexpr std::size_t large = (std::size_t{9} << 20) + 7;
    EXPECT_EQ(readWhileGrowing(large, large), Bytes(large, 'x'));
    EXPECT_THAT([&] { return readWhileGrowing(large, large - 1); }, failsWith(Case::tooLarge));
    const std::string text = patterned(large);
    EXPECT_TRUE(files.read(disk.write("large", text), large) == toBytes(text));
    EXPECT_THAT([&] { return files.read(disk / "large", large - 1); }, failsWith(Case::tooLarge));
}

/// Like a network or user-space volume, which may give fewer bytes than were asked for before a file's end.
struct ShortReads final : SystemCalls {
    ssize_t read(int descriptor, void* buffer, size_t count) override {
        return SystemCalls::read(descriptor, buffer, std::min<size_t>(count, 7));
    }
};

TEST_F(FileAccess, ReadsToTheEndThroughShortReads) {
    ShortReads shortReads;
    const FileSystem trickling(shortReads);
    for (const std::size_t size : std::array<std::size_t, 5>{0, 6, 7, 100, 5000}) {
        const std::string text = patterned(size);
        const Path file = disk.write("file", text);
        EXPECT_EQ(trickling.read(file, size), toBytes(text)) << size;
        EXPECT_EQ(trickling.read(file, size + 1), toBytes(text)) << size;
        if (size > 0) {
            EXPECT_THAT([&] { return trickling.read(file, size - 1); }, failsWith(Case::tooLarge)) << size;
        }
    }
}

TEST_F(FileAccess, RewritesInPlaceAndKeepsPermissions) {
    files.rewriteInPlace(disk / "file", asBytes("a longer text"));
    EXPECT_EQ(disk.permissions("file"), 0600);
    files.setPermissions(disk / "file", 0640);
    files.rewriteInPlace(disk / "file", asBytes("short"));
    EXPECT_EQ(disk.read("file"), "short");
    EXPECT_EQ(disk.permissions("file"), 0640);
}

TEST_F(FileAccess, HoldsALockUntilTheFileIsClosed) {
    File first = files.openForWriting(disk / "lock");
    File second = files.openForWriting(disk / "lock");
    EXPECT_TRUE(first.tryLock());
    EXPECT_FALSE(second.tryLock());
    first.close();
    EXPECT_TRUE(second.tryLock());
}

TEST_F(FileAccess, CreatesAndListsFolders) {
    files.createFolders(disk / "a/b/");
    files.createFolders(disk / "a/b");
    EXPECT_THAT([&] { files.createFolder(disk / "a/b"); }, failsWith(Case::other, EEXIST));
    EXPECT_THROW(files.createFolders(disk.write("a/Z")), FileError);
    disk.write("a/.hidden");
    EXPECT_THAT(files.list(disk / "a"), ElementsAre(".hidden", "Z", "b"));

    // More names than one read of the folder returns.
    for (int number = 0; number < 300; ++number) {
        disk.write("many/" + std::string(200, 'x') + std::to_string(number));
    }
    EXPECT_EQ(files.list(disk / "many"), disk.list("many"));
}

TEST_F(AtomicWrite, LeavesTheOldFileOrTheNewAndNoTemporaryWhicheverCallFails) {
    forEveryFailure([&](FailingRun& run) {
        const Path file = disk.write("file", "old");
        const bool succeeded = run.attempt(calls, [&] { files.writeAtomically(file, asBytes("new")); });
        EXPECT_EQ(disk.tree(), (Tree{{"file", succeeded ? "new" : "old"}}));
    });
}

TEST_F(AtomicWrite, GetsThroughAnyInterruptedCall) {
    forEveryFailure(
        [&](FailingRun& run) {
            const Path file = disk.write("file", "old");
            EXPECT_TRUE(run.attempt(calls, [&] { files.writeAtomically(file, asBytes("new")); }));
            EXPECT_EQ(disk.read(file), "new");
        },
        EINTR);
}

TEST_F(AtomicWrite, SyncsTheFileBeforeTheRenameAndTheFolderAfter) {
    files.writeAtomically(disk.write("file"), asBytes("new"), {.temporaryPrefix = "../" + std::string(300, 'x')});
    auto steps = calls.calls();
    std::erase_if(steps, [](std::string_view call) { return call != "write" && call != "sync" && call != "renameAt"; });
    EXPECT_THAT(steps, ElementsAre("write", "sync", "renameAt", "sync"));
    EXPECT_EQ(disk.permissions("file"), 0600);
}

TEST_F(AtomicWrite, ReportsDataThatWasLostOnTheWay) {
    const std::pair<const char*, Case> steps[] = {
        {"write", Case::write}, {"sync", Case::sync}, {"close", Case::close}, {"renameAt", Case::rename}};
    for (const auto& [call, kind] : steps) {
        calls.reset();
        calls.fail(call, ENOSPC);
        EXPECT_THAT([&] { files.writeAtomically(disk / "file", asBytes("new")); }, failsWith(kind, ENOSPC));
    }
}

TEST_F(AtomicWrite, ReplacesOnlyARegularFile) {
    disk.write("real/file", "old");
    const std::pair<Path, Case> targets[] = {
        {disk.makeLink("link", "real/file"), Case::symbolicLink},
        {disk.makeLink("folder", "real") / "file", Case::symbolicLink},
        {disk / "real", Case::isFolder},
        {disk.makeFifo("fifo"), Case::notRegularFile},
    };
    const Tree before = disk.tree();
    for (const auto& target : targets) {
        EXPECT_THAT([&] { files.writeAtomically(target.first, asBytes("new")); }, failsWith(target.second));
    }
    EXPECT_EQ(disk.tree(), before);

    files.writeAtomically(disk / "link", asBytes("new"), {.links = Links::follow});
    EXPECT_EQ(disk.read("real/file"), "new");
}

TEST_F(AtomicWrite, RemovesFirstTheUnheldTemporariesThatWritesOfItsKindLeftInTheFolder) {
    std::vector<Path> reported;
    const FileSystem reporting(calls, [&](const Path& path) { reported.push_back(path); });
    const std::string uuid = "-0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9";
    const Path leftover = disk.write(".parvex" + uuid + ".tmp", "partial");
    const Path held = disk.write(".parvex-8D03A1F2-5E47-4C6B-9A10-3B2C1D0E4F56.tmp", "under way");
    std::optional<File> writing = files.tryLockFile(held);
    ASSERT_TRUE(writing);
    // Only the writer's own names go; a folder, a link, another prefix or a name of the user's stay.
    disk.makeFolder(".parvex-1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D.tmp");
    disk.makeLink(".parvex-2A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D.tmp", "file");
    for (const std::string& name :
         {".other" + uuid + ".tmp", ".parvex-former" + uuid, ".parvex-replacing" + uuid + ".tmp", ".parvex" + uuid,
          std::string(".parvex-notes.tmp"), "parvex" + uuid + ".tmp"}) {
        disk.write(name, "kept");
    }
    Tree expected = disk.tree();
    expected.erase(lastComponent(leftover));
    expected["file"] = "new";

    reporting.writeAtomically(disk / "file", asBytes("new"));
    EXPECT_EQ(disk.tree(), expected);
    EXPECT_THAT(reported, ElementsAre(leftover));

    // The temporaries of another prefix go before the first write of that kind.
    reporting.writeAtomically(disk / "file", asBytes("newer"), {.temporaryPrefix = ".other"});
    EXPECT_FALSE(disk.exists(".other" + uuid + ".tmp"));
    // What the writer held goes at the next start, when it is no one's.
    writing.reset();
    reporting.writeAtomically(disk / "file", asBytes("newest"));
    EXPECT_TRUE(disk.exists(held));
    FileSystem{calls}.writeAtomically(disk / "file", asBytes("newest"));
    EXPECT_FALSE(disk.exists(held));
}

TEST_F(AtomicWrite, IsNotLedAstrayByALinkThatAppearsMeanwhile) {
    disk.makeFolder("folder");
    disk.makeFolder("elsewhere");
    const auto swapFolder = [&] {
        files.move(disk / "folder", disk / "moved");
        disk.makeLink("folder", "elsewhere");
    };
    files.writeAtomically(disk / "folder/file", asBytes("new"), {.beforeReplacing = swapFolder});
    EXPECT_THAT(disk.list("elsewhere"), testing::IsEmpty());

    const auto plantLink = [&] { disk.makeLink("elsewhere/file", "anything"); };
    EXPECT_THAT([&] { files.writeAtomically(disk / "elsewhere/file", asBytes("new"), {.beforeReplacing = plantLink}); },
                failsWith(Case::symbolicLink));
    EXPECT_THAT(disk.list("elsewhere"), ElementsAre("file"));
}

/// A folder and an outside twin of it with the same names, between which a link can be planted while an operation
/// runs: in place of the item or of the folder above it.
struct LinkRaces : FileSystemFixture {
    enum class Planted { inPlaceOfTheItem, inPlaceOfTheFolder };

    /// One operation on "folder/<item>": a question, whose answer must never be the twin's, or a change.
    struct Operation {
        const char* item;
        std::function<std::string(const FileSystem&, const Path& folder, Links links)> ask;
        std::function<void(const FileSystem&, const Path& folder, Links links)> change;
    };

    /// Each item with its permissions and date, which a followed link would change.
    using Snapshot = std::map<std::string, std::tuple<std::string, unsigned, std::int64_t>>;

    Path folder = disk / "folder";
    Path outside = disk / "outside";

    void prepare() const {
        disk.remove("folder");
        disk.remove("outside");
        disk.remove("aside");
        for (const auto& [root, mark] : {std::pair(folder, "inside"), std::pair(outside, "twin")}) {
            disk.write(root / "item", std::string(mark) + " item");
            disk.write(root / "other", std::string(mark) + " other");
            disk.write(root / "sub" / mark, mark);
            disk.makeFolder(root / "empty");
            disk.makeLink(root / "link", mark);
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(outside)) {
            if (!entry.is_symlink()) {
                std::filesystem::permissions(entry.path(), std::filesystem::perms(entry.is_directory() ? 0755 : 0644));
            }
        }
    }

    void plant(Planted planted, const std::string& item) const {
        const Path place = planted == Planted::inPlaceOfTheItem ? folder / item : folder;
        const Path destination = planted == Planted::inPlaceOfTheItem ? outside / item : outside;
        if (std::filesystem::symlink_status(place).type() != std::filesystem::file_type::not_found) {
            std::filesystem::rename(place, disk / "aside");
        }
        std::filesystem::create_symlink(destination, place);
    }

    [[nodiscard]] Snapshot snapshot(const Path& root) const {
        Snapshot items;
        for (const auto& [name, contents] : treeOf(root)) {
            struct stat found{};
            EXPECT_EQ(::lstat((root / name).c_str(), &found), 0);
            items[name] = {contents, found.st_mode & ALLPERMS, found.st_mtim.tv_sec};
        }
        return items;
    }

    /// Whether any file that the operation could have written holds what only the twin holds.
    [[nodiscard]] bool twinLeakedIn() const {
        for (const auto& [name, contents] : treeOf(disk.path())) {
            if (!name.starts_with("outside/") && contents.find("twin") != std::string::npos &&
                !contents.starts_with("-> ")) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(LinkRaces, NoOperationFollowsALinkPlantedBetweenAnyTwoOfItsCalls) {
    const auto write = [](File file) {
        file.write(asBytes("new"));
        file.close();
    };
    const Date date{Seconds{1'000'000'000}};
    const std::pair<const char*, Operation> operations[] = {
        {"status",
         {"item", [](auto& files, auto& folder,
                     Links links) { return std::to_string(files.status(folder / "item", links).value().size); }}},
        {"read",
         {"item", [](auto& files, auto& folder,
                     Links links) { return std::string(asText(files.read(folder / "item", 99, links))); }}},
        {"list",
         {"sub", [](auto& files, auto& folder, Links links) { return files.list(folder / "sub", links).at(0); }}},
        {"linkDestination",
         {"link", [](auto& files, auto& folder,
                     Links links) { return files.linkDestination(folder / "link", links).string(); }}},
        {"writeAtomically",
         {"item",
          {},
          [](auto& files, auto& folder, Links links) {
              files.writeAtomically(folder / "item", asBytes("new"), {.links = links});
          }}},
        {"rewriteInPlace",
         {"item",
          {},
          [](auto& files, auto& folder, Links links) {
              files.rewriteInPlace(folder / "item", asBytes("new"), links);
          }}},
        {"openForWriting",
         {"item",
          {},
          [&](auto& files, auto& folder, Links links) { write(files.openForWriting(folder / "item", 0600, links)); }}},
        {"create",
         {"new",
          {},
          [&](auto& files, auto& folder, Links links) { write(files.create(folder / "new", 0600, links)); }}},
        {"setPermissions",
         {"item",
          {},
          [](auto& files, auto& folder, Links links) { files.setPermissions(folder / "item", 0600, links); }}},
        {"setModificationDate",
         {"item",
          {},
          [&](auto& files, auto& folder, Links links) { files.setModificationDate(folder / "item", date, links); }}},
        {"createFolder",
         {"new", {}, [](auto& files, auto& folder, Links links) { files.createFolder(folder / "new", 0700, links); }}},
        {"createFolders",
         {"new",
          {},
          [](auto& files, auto& folder, Links links) { files.createFolders(folder / "new/deeper", 0700, links); }}},
        {"createSymbolicLink",
         {"new",
          {},
          [](auto& files, auto& folder, Links links) { files.createSymbolicLink(folder / "new", "anywhere", links); }}},
        {"removeFile",
         {"item", {}, [](auto& files, auto& folder, Links links) { files.removeFile(folder / "item", links); }}},
        {"removeEmptyFolder",
         {"empty",
          {},
          [](auto& files, auto& folder, Links links) { files.removeEmptyFolder(folder / "empty", links); }}},
        {"removeTree",
         {"sub", {}, [](auto& files, auto& folder, Links links) { files.removeTree(folder / "sub", links); }}},
        {"move",
         {"item",
          {},
          [](auto& files, auto& folder, Links links) { files.move(folder / "item", folder / "new", links); }}},
        {"renameOver",
         {"other",
          {},
          [](auto& files, auto& folder, Links links) { files.renameOver(folder / "item", folder / "other", links); }}},
        {"replace",
         {"other",
          {},
          [](auto& files, auto& folder, Links links) { files.replace(folder / "other", folder / "item", links); }}},
        {"copy",
         {"sub",
          {},
          [](auto& files, auto& folder, Links links) { files.copy(folder / "sub", folder / "new", links); }}},
    };

    for (const auto& [name, operation] : operations) {
        prepare();
        const std::string twinsAnswer = operation.ask ? operation.ask(files, outside, Links::follow) : "";
        for (const Planted planted : {Planted::inPlaceOfTheItem, Planted::inPlaceOfTheFolder}) {
            // Under `refuseLast` the folders above may be links: only the item's place is guarded.
            const Links links = planted == Planted::inPlaceOfTheItem ? Links::refuseLast : Links::refuse;
            bool wasPlanted = true;
            for (std::size_t callNumber = 1; wasPlanted && !HasFailure(); ++callNumber) {
                SCOPED_TRACE(testing::Message() << name << ", link in place of the "
                                                << (planted == Planted::inPlaceOfTheItem ? "item" : "folder")
                                                << " before call " << callNumber);
                prepare();
                const Snapshot before = snapshot(outside);
                wasPlanted = false;
                calls.fail({.code = 0, .skip = callNumber - 1, .times = 1, .action = [&] {
                                wasPlanted = true;
                                plant(planted, operation.item);
                            }});
                std::string answer;
                bool isRefused = false;
                try {
                    if (operation.ask) {
                        answer = operation.ask(files, folder, links);
                    } else {
                        operation.change(files, folder, links);
                    }
                } catch (const FileError&) {
                    isRefused = true;
                }
                calls.reset();

                EXPECT_EQ(snapshot(outside), before);
                EXPECT_FALSE(twinLeakedIn());
                if (operation.ask && !isRefused) {
                    EXPECT_NE(answer, twinsAnswer);
                }
                if (planted == Planted::inPlaceOfTheFolder && callNumber == 1) {
                    EXPECT_TRUE(isRefused);
                }
            }
        }
    }
}

} // namespace
} // namespace parvex::test
