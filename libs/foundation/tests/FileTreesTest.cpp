#include "libs/foundation/Text.h"
#include "libs/foundation/tests/FileSystemFixture.h"

#include <array>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <fmt/format.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace parvex::test {
namespace {

using testing::ElementsAre;

/// The real calls on a volume that knows no flag of a rename, as some network and FUSE volumes do not.
struct CallsWithoutRenameFlags final : SystemCalls {
    int renameAt(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) override {
        if (flags != 0) {
            errno = EINVAL;
            return -1;
        }
        return SystemCalls::renameAt(fromFolder, from, toFolder, to, flags);
    }
};

/// The real calls, counting the syncs of the volume on any thread but the one that made them. The first of those may
/// fail, as a sync does that hears of a write-back that failed: the volume tells each of its descriptors of it once.
class CallsThatSyncOnOtherThreads final : public SystemCalls {
public:
    int syncVolume(int descriptor) override {
        if (std::this_thread::get_id() == maker_) {
            return SystemCalls::syncVolume(descriptor);
        }
        const int result = SystemCalls::syncVolume(descriptor);
        bool fails = false;
        {
            const std::lock_guard lock(mutex_);
            ++syncs_;
            fails = std::exchange(failsTheFirst_, false);
        }
        synced_.notify_all();
        if (fails) {
            errno = EIO;
            return -1;
        }
        return result;
    }

    void failTheFirst() {
        const std::lock_guard lock(mutex_);
        failsTheFirst_ = true;
    }

    [[nodiscard]] bool waitForSyncs(int count) {
        std::unique_lock lock(mutex_);
        return synced_.wait_for(lock, std::chrono::minutes(1), [&] { return syncs_ >= count; });
    }

private:
    const std::thread::id maker_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable synced_;
    int syncs_ = 0;
    bool failsTheFirst_ = false;
};

/// The real calls, keeping the flags of each rename.
struct CallsThatKeepRenameFlags final : SystemCalls {
    int renameAt(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) override {
        flags_.push_back(flags);
        return SystemCalls::renameAt(fromFolder, from, toFolder, to, flags);
    }

    std::vector<unsigned> flags_;
};

/// The exit status of the work, run in a child process; -1 when it was killed.
int exitStatusOf(const std::function<int()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        int status = 1;
        try {
            status = work();
        } catch (const std::exception&) {
        }
        _exit(status);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Leaves a staging folder as a process killed while it worked there does, its contents written.
Path leftoverOfAKilledProcess(const FileSystem& files, const Path& parent, const Tree& contents) {
    const Path found = parent / ".found";
    const int status = exitStatusOf([&] {
        const StagingFolder killed(files, parent, ".SecureArchiveExtract-Notes");
        for (const auto& [path, text] : contents) {
            writeFile(killed.path() / path, text);
        }
        writeFile(found, lastComponent(killed.path()));
        std::ignore = ::raise(SIGKILL);
        return 1;
    });
    EXPECT_EQ(status, -1);
    const Path left = parent / readFile(found);
    std::filesystem::remove(found);
    return left;
}

/// A record of a replacement that the replacement itself wrote, as it names the very file that it is.
void writeRecord(const TemporaryFolder& disk, const Path& path, const std::string& text) {
    const Path written = disk.write(path, text);
    struct stat found{};
    ASSERT_EQ(::stat(written.c_str(), &found), 0);
    writeFile(written, text + std::to_string(found.st_ino) + "\n");
}

struct FileTrees : FileSystemFixture {
    /// "source", and nothing else.
    Tree makeSource() {
        files.removeTree(target);
        files.removeTree(source);
        disk.write("source/folder/file", "contents");
        disk.makeLink("source/link", "folder/");
        return disk.tree(source);
    }

    void pretendTwoVolumes() { calls.fail("renameAt", EXDEV); }

    const Path source = disk / "source";
    const Path target = disk / "target";
};

TEST_F(FileTrees, ACopyKeepsLinksPermissionsAndDates) {
    makeSource();
    disk.write("source/large", std::string(3'000'001, 'x'));
    const Date date{Seconds{1'000'000'000.5}};
    files.setModificationDate(source / "folder", date);
    files.setPermissions(source / "folder/file", 04751);
    files.setPermissions(source / "folder", 0555);

    files.copy(source, target);
    EXPECT_TRUE(disk.tree(target) == disk.tree(source));
    EXPECT_EQ(disk.permissions("target/folder/file"), 0751);
    EXPECT_EQ(disk.permissions("target/folder"), 0555);
    EXPECT_EQ(files.status(target / "folder")->modified, date);
}

TEST_F(FileTrees, AFailedCopyLeavesNothingBehind) {
    forEveryFailure([&](FailingRun& run) {
        const Tree original = makeSource();
        const bool succeeded = run.attempt(calls, [&] { files.copy(source, target); });
        EXPECT_EQ(disk.exists(target), succeeded);
        EXPECT_EQ(disk.tree(target), succeeded ? original : Tree());
    });

    const Tree original = makeSource();
    EXPECT_THAT([&] { files.copy(source, source / "link/inner"); }, failsWith(Case::other, EINVAL));
    EXPECT_EQ(disk.tree(source), original);

    disk.makeFifo("source/pipe");
    EXPECT_THAT([&] { files.copy(source, target); }, failsWith(Case::notRegularFile));
    EXPECT_FALSE(disk.exists(target));
}

TEST_F(FileTrees, CopyAndMoveNeverTouchAnExistingTarget) {
    disk.write(source, "new");
    disk.write(target, "old");
    const Tree before = disk.tree();
    EXPECT_THAT([&] { files.copy(source, target); }, failsWith(Case::open, EEXIST));
    EXPECT_THAT([&] { files.move(source, target); }, failsWith(Case::rename, EEXIST));
    for (const int code : {EINVAL, EXDEV}) {
        calls.fail({.call = "renameAt", .code = code, .times = 1});
        EXPECT_THROW(files.move(source, target), FileError);
    }
    EXPECT_EQ(disk.tree(), before);

    files.renameOver(source, target);
    EXPECT_EQ(disk.tree(), (Tree{{"target", "new"}}));
}

TEST_F(FileTrees, AMoveAcrossVolumesAlwaysLeavesOneWholeTree) {
    // `forEveryFailure` would count the refused rename as its own fault and never end.
    makeSource();
    calls.reset();
    pretendTwoVolumes();
    files.move(source, target);
    const std::size_t callCount = calls.callCount();

    for (std::size_t number = 1; number <= callCount; ++number) {
        SCOPED_TRACE(number);
        calls.reset();
        const Tree original = makeSource();
        calls.failNth(number);
        pretendTwoVolumes();
        try {
            files.move(source, target);
            EXPECT_EQ(disk.tree(target), original);
            EXPECT_FALSE(disk.exists(source));
        } catch (const FileError&) {
            EXPECT_EQ(disk.tree(disk.exists(target) ? target : source), original);
        }
    }
}

TEST_F(FileTrees, AMoveAcrossVolumesKeepsTheSourceUntilTheCopyIsDurable) {
    const Tree original = makeSource();
    pretendTwoVolumes();
    calls.fail("sync", EIO);
    calls.fail("syncVolume", EIO);
    EXPECT_THAT([&] { files.move(source, target); }, failsWith(Case::sync, EIO));
    EXPECT_THAT([&] { files.move(source / "folder/file", target); }, failsWith(Case::sync, EIO));
    EXPECT_EQ(disk.tree(source), original);
    EXPECT_FALSE(disk.exists(target));
}

TEST_F(FileTrees, RemovalNeverGoesThroughALink) {
    const Tree original = makeSource();
    disk.makeLink("target/inner/link", source);
    files.removeTree(target);
    files.removeTree(disk.makeLink("link", source) / "");
    EXPECT_FALSE(files.tryRemove(source / "folder/.."));
    EXPECT_THAT(disk.list(), ElementsAre("source"));
    EXPECT_EQ(disk.tree(source), original);
}

TEST_F(FileTrees, RemovalStopsWhenAFolderIsMovedOutOfTheTree) {
    disk.write("source/folder/file");
    disk.write("target/bystander");
    const auto moveOut = [&] { files.move(source / "folder", target / "folder"); };
    calls.fail({.call = "unlinkAt", .path = "folder/file", .code = 0, .times = 1, .action = moveOut});
    EXPECT_FALSE(files.tryRemove(source));
    EXPECT_THAT(disk.list(target), ElementsAre("bystander", "folder"));
}

TEST_F(FileTrees, RemovalOpensReadOnlyFolders) {
    makeSource();
    files.setPermissions(source / "folder", 0);
    files.setPermissions(source, 0500);
    calls.reset();
    files.removeTree(source);
    EXPECT_FALSE(disk.exists(source));
    EXPECT_EQ(calls.callCount("changeMode"), 2); // root would have managed without
}

TEST_F(FileTrees, TheNarrowRemovalsAcceptOnlyTheirKindOrNothing) {
    makeSource();
    EXPECT_THAT([&] { files.removeFile(source); }, failsWith(Case::other, EISDIR));
    EXPECT_THAT([&] { files.removeEmptyFolder(source); }, failsWith(Case::other, ENOTEMPTY));
    EXPECT_THAT([&] { files.removeEmptyFolder(source / "link"); }, failsWith(Case::other, ENOTDIR));
    for (int round = 0; round < 2; ++round) {
        files.removeFile(source / "folder/file");
        files.removeEmptyFolder(source / "folder");
    }
    EXPECT_THAT(disk.list(source), ElementsAre("link"));
}

TEST_F(FileTrees, AStagingFolderIsPrivateAndGoesUnlessReleased) {
    Path kept;
    {
        StagingFolder first(files, disk.path(), std::string(300, 'x'));
        const StagingFolder moved(std::move(first));
        disk.write(moved.path() / "folder/file");
        EXPECT_EQ(disk.permissions(moved.path()), 0700);
        kept = StagingFolder(files, disk.path(), ".kept").release();
    }
    EXPECT_THAT(disk.list(), ElementsAre(lastComponent(kept)));
}

// A volume without locks, as a network share without its lock service: what a killed restore left there holds
// plaintext, and goes once its maker is gone, while a running one's stays, and so does what cannot be told.
TEST_F(FileTrees, OnAVolumeWithoutLocksALeftoverGoesOnceItsMakerIsGone) {
    calls.fail("lock", ENOLCK);
    constexpr std::string_view prefix = ".SecureArchiveExtract";
    std::optional<StagingFolder> running(std::in_place, files, disk.path(), ".SecureArchiveExtract-Notes");
    disk.write(running->path() / "items/secret.txt", "plaintext");
    files.writeAtomically(disk / "file", asBytes("new"));

    const pid_t child = fork();
    if (child == 0) {
        try {
            const StagingFolder killed(files, disk.path(), ".SecureArchiveExtract-Notes");
            disk.write(killed.path() / "items/secret.txt", "plaintext");
            std::ignore = ::raise(SIGKILL);
        } catch (const std::exception&) {
            _exit(1);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    // One of another machine's that shares the volume, one of another container on this machine's kernel, one that
    // a crash left before its record and before anything else, one whose record is lost, and an atomic write's
    // temporary.
    const std::string elsewhere = ".SecureArchiveExtract-Notes-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E";
    disk.write(elsewhere + "/items/secret.txt", "plaintext");
    disk.write(elsewhere + ".owner", "0123456789abcdef0123456789abcdef\nboot\n1\n100\n");
    const std::string contained = ".SecureArchiveExtract-Notes-3E1B4A5F-8C9D-4E0F-1A2B-3C4D5E6F7081";
    const std::string record = disk.read(lastComponent(running->path()) + "/.owner");
    const auto lines = text::split(record, '\n', text::EmptyPieces::keep);
    disk.write(contained + "/.owner", fmt::format("{}\n{}\n{}\n1\npid:[1]\n", lines[0], lines[1], lines[2]));
    disk.write(contained + "/items/secret.txt", "plaintext");
    const Path unclaimed = disk.makeFolder(".SecureArchiveExtract-Notes-1C9F2E3D-6A7B-4C8D-9E0F-1A2B3C4D5E6F");
    const std::string unknown = ".SecureArchiveExtract-Notes-2D0A3F4E-7B8C-4D9E-0F1A-2B3C4D5E6F70";
    disk.write(unknown + "/items/secret.txt", "plaintext");
    const std::string temporary = ".SecureArchiveExtract-7D5E2C0A-7A43-4C3B-9C51-3B6A1F2E9D10.tmp";
    disk.write(temporary, "partial");

    std::vector<std::string> before = disk.list();
    const std::vector<Path> swept = StagingFolder::sweep(files, disk.path(), prefix);
    ASSERT_EQ(swept.size(), 2U);
    ASSERT_THAT(swept, testing::Contains(unclaimed));
    const std::string killed = lastComponent(swept.front() == unclaimed ? swept.back() : swept.front());
    std::erase(before, killed);
    std::erase(before, killed + ".owner");
    std::erase(before, lastComponent(unclaimed));
    EXPECT_EQ(disk.list(), before);
    EXPECT_THAT(before,
                testing::IsSupersetOf({lastComponent(running->path()), elsewhere, contained, unknown, temporary}));

    const Path own = running->path();
    running.reset();
    EXPECT_FALSE(disk.exists(own));
    EXPECT_FALSE(disk.exists(own.string() + ".owner"));
}

// In a shared folder, a stranger can put a record beside a folder of the user's that has lost its own, one that tells
// of a maker gone, as one of this machine's from an earlier boot would.
TEST_F(FileTrees, OnAVolumeWithoutLocksAStrangersRecordRemovesNothing) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "Only root can write a file as another user.";
    }
    calls.fail("lock", ENOLCK);
    const std::string mine = ".SecureArchiveExtract-Notes-2D0A3F4E-7B8C-4D9E-0F1A-2B3C4D5E6F70";
    disk.write(mine + "/items/secret.txt", "plaintext");
    const std::string machine(asText(files.read("/etc/machine-id", 64, Links::follow)));
    disk.write(mine + ".owner", machine.substr(0, machine.find('\n')) + "\nan earlier boot\n1\n100\n");
    constexpr unsigned stranger = 4242;
    ASSERT_EQ(::chown((disk / (mine + ".owner")).c_str(), stranger, stranger), 0);
    const Tree before = disk.tree();

    EXPECT_THAT(StagingFolder::sweep(files, disk.path(), ".SecureArchiveExtract"), testing::IsEmpty());
    EXPECT_EQ(disk.tree(), before);
}

// In a shared folder with the sticky bit, on a volume that keeps no locks, another user who watches the folder sees
// each staging folder as it is made, and may put a file where its record would go before the user's process does.
TEST_F(FileTrees, OnAVolumeWithoutLocksNoStrangerCanWriteAFoldersRecordFirst) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "Only root can act as two other users.";
    }
    constexpr unsigned stranger = 4242;
    constexpr unsigned nobody = 65534;
    files.setPermissions(disk.path(), 0755);
    const Path shared = disk.makeFolder("shared");
    files.setPermissions(shared, 01777);
    std::array<int, 2> requests{};
    std::array<int, 2> replies{};
    ASSERT_EQ(pipe(requests.data()), 0);
    ASSERT_EQ(pipe(replies.data()), 0);
    const pid_t watcher = fork();
    if (watcher == 0) {
        ::close(requests[1]);
        ::close(replies[0]);
        if (setresgid(stranger, stranger, stranger) != 0 || setresuid(stranger, stranger, stranger) != 0) {
            _exit(1);
        }
        std::array<char, NAME_MAX + 1> name{};
        while (const ssize_t size = ::read(requests[0], name.data(), NAME_MAX)) {
            if (size < 0) {
                _exit(1);
            }
            const std::string planted = (shared / std::string(name.data(), size)).string() + ".owner";
            const char made = ::open(planted.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644) >= 0 ? 1 : 0;
            if (::write(replies[1], &made, 1) != 1) {
                _exit(1);
            }
        }
        _exit(0);
    }
    ::close(requests[0]);
    ::close(replies[1]);
    const int status = exitStatusOf([&] {
        if (setresgid(nobody, nobody, nobody) != 0 || setresuid(nobody, nobody, nobody) != 0) {
            return 10;
        }
        FaultySystemCalls ownCalls;
        const FileSystem own(ownCalls);
        char made = 0;
        ownCalls.fail({.call = "lock", .code = ENOLCK, .times = 1, .action = [&] {
                           // The staging folder is made, and the stranger is told of it.
                           for (const auto& entry : std::filesystem::directory_iterator(shared)) {
                               const std::string name = entry.path().filename();
                               if (::write(requests[1], name.data(), name.size()) != ssize_t(name.size()) ||
                                   ::read(replies[0], &made, 1) != 1) {
                                   _exit(11);
                               }
                           }
                       }});
        ownCalls.fail("lock", ENOLCK);
        try {
            const StagingFolder staging(own, shared, ".SecureArchiveExtract-Notes");
            writeFile(staging.path() / "items/secret.txt", "plaintext");
            return made == 1 && StagingFolder::sweep(own, shared, ".SecureArchiveExtract").empty() ? 0 : 12;
        } catch (const FileError& error) {
            return error.code == EPERM ? 13 : 14;
        }
    });
    ::close(requests[1]);
    int watched = 0;
    ASSERT_EQ(waitpid(watcher, &watched, 0), watcher);
    EXPECT_EQ(status, 0);
    // All that stays is the stranger's own file.
    ASSERT_EQ(disk.list(shared).size(), 1U);
    EXPECT_TRUE(disk.list(shared).front().ends_with(".owner"));
}

// A container or a minimal system may have no machine id: a killed process's leftover there is still told for this
// machine's, by the boot.
TEST_F(FileTrees, OnAVolumeWithoutLocksALeftoverGoesAlsoWhereTheMachineHasNoId) {
    const int status = exitStatusOf([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return 77;
        }
        for (const char* id : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            if (std::filesystem::exists(id) && mount("/dev/null", id, nullptr, MS_BIND, nullptr) != 0) {
                return 77;
            }
        }
        calls.fail("lock", ENOLCK);
        const Path left = leftoverOfAKilledProcess(files, disk.path(), {{"items/secret.txt", "plaintext"}});
        const std::vector<Path> swept = StagingFolder::sweep(files, disk.path(), ".SecureArchiveExtract");
        return swept == std::vector{left} && disk.list().empty() ? 0 : 1;
    });
    if (status == 77) {
        GTEST_SKIP() << "hiding the machine id needs CAP_SYS_ADMIN";
    }
    EXPECT_EQ(status, 0);
}

TEST_F(FileTrees, AReplacementLeavesTheOldItemOrTheNewWhicheverCallFails) {
    for (const bool canExchange : {true, false}) {
        forEveryFailure([&](FailingRun& run) {
            files.removeTree(disk.path() / "staging");
            files.removeTree(target);
            disk.write("target/old", "old");
            disk.write("staging/new/file", "new");
            if (!canExchange) {
                calls.fail({.call = "renameAt", .code = EINVAL, .times = 1});
            }
            const bool succeeded = run.attempt(calls, [&] { files.replace(target, disk / "staging/new"); });
            calls.reset();
            {
                // The next operation that stages beside the target first undoes what the failure cut short.
                const StagingFolder next(files, disk.path(), ".next");
            }
            files.removeTree(disk / "staging");
            EXPECT_EQ(disk.tree(), succeeded ? (Tree{{"target/", ""}, {"target/file", "new"}})
                                             : (Tree{{"target/", ""}, {"target/old", "old"}}))
                << (canExchange ? "exchanging" : "in two steps");
        });
    }
    disk.write("file", "new");
    files.replace(disk / "absent", disk / "file");
    EXPECT_EQ(disk.tree(), (Tree{{"absent", "new"}, {"target/", ""}, {"target/file", "new"}}));
}

// A few files are synced each before any takes its name, many with one sync of their volume; either way all of them
// before one takes the place of another file, and before the write returns. Files are made without names, or staged
// on a volume that makes none. Whichever call fails, or when a producer throws, exactly the files that took their
// names are new, what was at the others is as it was, and no staging outlives the next sweep. A producer that throws
// leaves no file but those that took free names before it, which are told.
TEST_F(FileTrees, FilesWrittenTogetherAreDurableBeforeAnyTakesThePlaceOfAnother) {
    for (const auto& [isFew, makesUnnamedFiles] :
         std::initializer_list<std::pair<bool, bool>>{{true, true}, {false, true}, {true, false}, {false, false}}) {
        const std::size_t count = isFew ? 16 : 17;
        SCOPED_TRACE(fmt::format("{} files, unnamed ones {}", count, makesUnnamedFiles));
        calls.refuseUnnamedFiles(!makesUnnamedFiles);
        const auto write = [&](const std::function<void(File&)>& produce, std::set<std::string>& replaced) {
            std::vector<std::string> texts;
            texts.reserve(count); // the contents view them
            std::vector<FileContents> contents;
            for (std::size_t index = 0; index < count; ++index) {
                texts.push_back(fmt::format("new {}", index));
                contents.push_back({disk / "out" / std::to_string(index), asBytes(texts.back())});
            }
            contents.back().produce = produce;
            const auto told = [&](const Path& path) { replaced.insert(path.filename().string()); };
            isFew ? files.writeNamedOnceDurable(contents, {}, told) : files.writeDurableAtTheEnd(contents, {}, told);
        };
        // Every other name is free.
        const auto prepare = [&] {
            files.removeTree(disk / "out");
            files.createFolder(disk / "out");
            for (std::size_t index = 0; index < count; index += 2) {
                disk.write(fmt::format("out/{}", index), "old");
            }
        };
        const auto expected = [&](const std::set<std::string>& replaced) {
            Tree tree{{"out/", ""}};
            for (std::size_t index = 0; index < count; ++index) {
                if (replaced.contains(std::to_string(index))) {
                    tree[fmt::format("out/{}", index)] = fmt::format("new {}", index);
                } else if (index % 2 == 0) {
                    tree[fmt::format("out/{}", index)] = "old";
                }
            }
            return tree;
        };
        const auto inPieces = [&](File& file) {
            file.write(asBytes(std::string_view("new ")));
            file.write(asBytes(std::to_string(count - 1)));
        };

        forEveryFailure([&](FailingRun& run) {
            prepare();
            std::set<std::string> replaced;
            const bool succeeded = run.attempt(calls, [&] { write(inPieces, replaced); });
            // The next write of files into the folder first sweeps a staging folder that could not be removed.
            files.writeNamedOnceDurable(std::array{FileContents{.path = disk / "out/next", .bytes = asBytes("next")}});
            EXPECT_EQ(replaced.size(), succeeded ? count : replaced.size());
            Tree found = disk.tree();
            EXPECT_EQ(found["out/next"], "next");
            found.erase("out/next");
            EXPECT_EQ(found, expected(replaced));
        });

        prepare();
        std::set<std::string> replaced;
        EXPECT_THROW(
            write([](File& file) { file.write(asBytes(std::string_view("half"))), throw std::runtime_error("no"); },
                  replaced),
            std::runtime_error);
        EXPECT_EQ(disk.tree(), expected(replaced));
        EXPECT_EQ(replaced.empty(), isFew || !makesUnnamedFiles);

        // A sync that fails, even that of the last file alone, fails the whole write, and replaces nothing.
        prepare();
        replaced.clear();
        calls.fail(isFew ? Fault{.call = "sync", .skip = count - 1, .times = 1} : Fault{.call = "syncVolume"});
        EXPECT_THAT([&] { write(inPieces, replaced); }, failsWith(Case::sync, EIO));
        EXPECT_EQ(disk.tree(), expected(replaced));
        EXPECT_EQ(replaced.empty(), isFew || !makesUnnamedFiles);

        // So does a failed sync of the folder that is to hold the names.
        prepare();
        replaced.clear();
        calls.reset();
        calls.fail({.call = "sync", .skip = isFew ? count : 0, .times = 1});
        EXPECT_THAT([&] { write(inPieces, replaced); }, failsWith(Case::sync, EIO));
        EXPECT_THAT(calls.failedCalls(), ElementsAre("sync " + (disk / "out").string()));
        EXPECT_EQ(disk.tree(), expected(replaced));

        prepare();
        calls.reset();
        replaced.clear();
        using Syncs = std::pair<std::size_t, std::size_t>;
        const auto syncs = [&] { return Syncs(calls.callCount("sync"), calls.callCount("syncVolume")); };
        std::optional<Syncs> beforeTheFirstName;
        std::optional<Syncs> beforeTheFirstRename;
        calls.fail({.call = "linkAt", .path = "/out/", .code = 0, .action = [&] {
                        beforeTheFirstName = beforeTheFirstName.value_or(syncs());
                    }});
        calls.fail({.call = "renameAt", .path = "/out/", .code = 0, .action = [&] {
                        beforeTheFirstName = beforeTheFirstName.value_or(syncs());
                        beforeTheFirstRename = beforeTheFirstRename.value_or(syncs());
                    }});
        write(inPieces, replaced);
        const Syncs durable = isFew ? Syncs(count, 0) : Syncs(0, 1);
        EXPECT_EQ(beforeTheFirstRename, durable);
        EXPECT_EQ(beforeTheFirstName, isFew || !makesUnnamedFiles ? durable : Syncs(0, 0));
        EXPECT_EQ(disk.tree(), expected(replaced));
        calls.reset();
    }
    calls.refuseUnnamedFiles(false);
}

// A long write has the disk take its first thousand files and more while the rest are written. Only the sync at its
// end makes them durable, but one before it that hears of a failed write-back fails the write: the last would not
// hear of it again.
TEST_F(FileTrees, ALongWriteHasTheDiskTakeItsFilesMeanwhile) {
    CallsThatSyncOnOtherThreads volume;
    const FileSystem writer(volume);
    constexpr std::size_t count = 1500;
    std::vector<std::string> texts;
    texts.reserve(count); // the contents view them
    for (std::size_t index = 0; index < count; ++index) {
        texts.push_back(fmt::format("new {}", index));
    }
    const auto write = [&](const std::string& folder, int syncsMeanwhile) {
        std::vector<FileContents> contents;
        for (std::size_t index = 0; index < count; ++index) {
            contents.push_back({disk / folder / std::to_string(index), asBytes(texts[index])});
        }
        contents.back().produce = [&](File& file) {
            EXPECT_TRUE(volume.waitForSyncs(syncsMeanwhile));
            file.write(asBytes(texts.back()));
        };
        writer.writeDurableAtTheEnd(contents);
    };

    files.createFolder(disk / "out");
    write("out", 1);
    Tree expected{{"out/", ""}};
    for (std::size_t index = 0; index < count; ++index) {
        expected[fmt::format("out/{}", index)] = texts[index];
    }
    EXPECT_EQ(disk.tree(), expected);

    volume.failTheFirst();
    files.createFolder(disk / "failed");
    EXPECT_THAT([&] { write("failed", 2); }, failsWith(Case::sync, EIO));
}

// One sync of a volume makes no file on another durable, and no rename brings a staged file onto another mount, one
// that shows a folder of the same volume too: files written together on two mounts, or staged on another, are refused
// before anything is written, also where a taken name would have been the first to need the staging folder.
TEST_F(FileTrees, FilesWrittenTogetherAreRefusedOnTwoVolumes) {
    const Path other = disk / "other";
    files.createFolder(other);
    files.createFolder(disk / "shown");
    const std::pair<const char*, std::function<int()>> mounts[] = {
        {"another volume", [&] { return mount("tmpfs", other.c_str(), "tmpfs", 0, nullptr); }},
        {"a folder of this volume bound there",
         [&] { return mount((disk / "shown").c_str(), other.c_str(), nullptr, MS_BIND, nullptr); }},
    };
    for (const auto& [kind, mountOther] : mounts) {
        SCOPED_TRACE(kind);
        if (mountOther() != 0) {
            GTEST_SKIP() << "mounting needs CAP_SYS_ADMIN";
        }
        ScopeExit unmount([&] { umount2(other.c_str(), MNT_DETACH); });
        disk.write("taken", "old");
        const std::array onTwo{FileContents{disk / "here", asBytes("1")}, FileContents{other / "there", asBytes("2")}};
        const std::array here{onTwo[0], FileContents{disk / "taken", asBytes("new")}};
        for (const auto write : {&FileSystem::writeNamedOnceDurable, &FileSystem::writeDurableAtTheEnd}) {
            EXPECT_THAT([&] { (files.*write)(onTwo, {}, {}); }, failsWith(Case::other, EXDEV));
            EXPECT_THAT([&] { (files.*write)(here, {.stagingParent = other}, {}); }, failsWith(Case::other, EXDEV));
            EXPECT_EQ(disk.tree(), (Tree{{"other/", ""}, {"shown/", ""}, {"taken", "old"}}));
        }
    }
}

// Files written together look once at each target before anything is written, and tell which held a file. A name
// that was free and is taken meanwhile is looked at again, so that only a regular file is replaced there too, on a
// volume that knows the rename flags and on one that does not.
TEST_F(FileTrees, FilesWrittenTogetherLookAgainAtANameTakenMeanwhile) {
    CallsWithoutRenameFlags plainCalls;
    const FileSystem plain(plainCalls);
    for (const FileSystem* writer : std::initializer_list<const FileSystem*>{&files, &plain}) {
        files.removeTree(disk / "out");
        disk.write("out/held", "old");
        std::vector<FileContents> contents;
        for (const char* name : {"held", "taken", "link"}) {
            contents.push_back({disk / "out" / name, asBytes(std::string_view("new"))});
        }
        std::vector<Path> existing;
        const AtomicWriteOptions options{.beforeReplacing =
                                             [&] {
                                                 disk.write("out/taken", "other");
                                                 files.createSymbolicLink(disk / "out/link", "elsewhere");
                                             },
                                         .existing = [&](const Path& file) { existing.push_back(file); }};
        EXPECT_THAT([&] { writer->writeNamedOnceDurable(contents, options); }, failsWith(Case::symbolicLink));
        EXPECT_EQ(disk.tree("out"), (Tree{{"held", "new"}, {"link", "-> elsewhere"}, {"taken", "new"}}));
        // Each just before it is replaced, the one that came meanwhile too.
        EXPECT_THAT(existing, ElementsAre(disk / "out/held", disk / "out/taken"));
    }
}

TEST_F(FileTrees, AVolumeThatKnowsNoRenameFlagsStillReplaces) {
    CallsWithoutRenameFlags plainCalls;
    const FileSystem plain(plainCalls);
    disk.write("target/old", "old");
    disk.write("staging/new/file", "new");
    plain.replace(target, disk / "staging/new");
    EXPECT_EQ(disk.tree(), (Tree{{"staging/", ""}, {"target/", ""}, {"target/file", "new"}}));

    // One that keeps no locks either, as a network volume without its lock service.
    calls.fail("lock", ENOLCK);
    calls.refuseExchange(true);
    disk.write("staging/newer", "newer");
    files.replace(target, disk / "staging/newer");
    EXPECT_EQ(disk.tree(), (Tree{{"staging/", ""}, {"target", "newer"}}));
}

// A file manager takes a file renamed in over one that it shows for that file leaving, but sees one renamed within the
// folder as new contents; an exchange is no rename. Where a volume cannot exchange, a rename over a file still
// replaces it in one step, with no record and no moment at which the path names nothing.
TEST_F(FileTrees, AFileIsReplacedByOneRenameOverIt) {
    CallsThatKeepRenameFlags keeping;
    const FileSystem kept(keeping);
    disk.write("safes/MySafe.safe", "old");
    disk.write("safes/.staged.tmp", "new");
    disk.write("staging/newer", "newer");
    kept.replace(disk / "safes/MySafe.safe", disk / "safes/.staged.tmp");
    EXPECT_THAT(keeping.flags_, ElementsAre(0U));
    kept.replace(disk / "safes/MySafe.safe", disk / "staging/newer");
    EXPECT_THAT(keeping.flags_, ElementsAre(0U, unsigned{RENAME_EXCHANGE}));
    EXPECT_EQ(disk.tree(), (Tree{{"safes/", ""}, {"safes/MySafe.safe", "newer"}, {"staging/", ""}}));

    calls.refuseExchange(true);
    calls.fail({.call = "openAt", .path = ".parvex-replacing", .code = EACCES});
    disk.write("staging/newest", "newest");
    files.replace(disk / "safes/MySafe.safe", disk / "staging/newest");
    EXPECT_EQ(disk.tree(), (Tree{{"safes/", ""}, {"safes/MySafe.safe", "newest"}, {"staging/", ""}}));
}

// A folder put in place by way of a link leaves, on any volume, a link at the path to the new folder beside it, which
// every walk follows as the folder itself; the old version goes, and so does one that a crash left, unless it is held.
TEST_F(FileTrees, AFolderReplacedByLinkIsReachedThroughItsLinkOnAnyVolume) {
    const std::string stale = ".app-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E";
    const std::string held = ".app-1C9F2E3D-6A7B-4C8D-9E0F-1A2B3C4D5E6F";
    const Path target = disk / "apps/app";
    for (const bool canExchange : {true, false}) {
        for (const std::string formerly : {"nothing", "folder", "link"}) {
            SCOPED_TRACE(fmt::format("{} before, {}", formerly, canExchange ? "exchanging" : "not exchanging"));
            disk.remove("apps");
            disk.write("apps/" + stale + "/file", "left by a crash");
            disk.write("apps/" + held + "/file", "being put in place");
            const auto lock = files.tryLockFolder(disk / "apps" / held);
            if (formerly == "folder") {
                disk.write("apps/app/file", "old");
            } else if (formerly == "link") {
                disk.write("apps/.app-2D0A3F4E-7B8C-4D9E-0F1A-2B3C4D5E6F70/file", "old");
                disk.makeLink("apps/app", ".app-2D0A3F4E-7B8C-4D9E-0F1A-2B3C4D5E6F70");
            }
            disk.write("apps/.staging/new/file", "new");
            calls.refuseExchange(!canExchange);

            files.replaceByLink(target, disk / "apps/.staging/new");

            ASSERT_TRUE(files.isSymbolicLink(target));
            const std::string version = files.linkDestination(target);
            EXPECT_EQ(files.read(target / "file", 99, Links::refuse), toBytes("new"));
            EXPECT_FALSE(files.firstSymbolicLinkInPath(target / "file"));
            EXPECT_EQ(files.linkedPath(disk / "apps" / version), target);
            EXPECT_EQ(files.linkedPath(disk / "apps" / held), disk / "apps" / held);
            EXPECT_EQ(files.linkedVersion(target), disk / "apps" / version);
            EXPECT_THAT(disk.list("apps"), testing::UnorderedElementsAre(".staging", held, version, "app"));
        }
    }

    // Where the volume keeps no locks, a version that no link leads to may be one being put in place: it stays.
    calls.fail("lock", ENOLCK);
    const std::string former = files.linkDestination(target);
    disk.write("apps/.staging/newer/file", "newer");
    files.replaceByLink(target, disk / "apps/.staging/newer");
    EXPECT_EQ(files.read(target / "file", 99, Links::refuse), toBytes("newer"));
    EXPECT_FALSE(disk.exists("apps/" + former));
    EXPECT_TRUE(disk.exists("apps/" + held));
}

// Another process may put its version in place while a sweep runs: it holds the version until the link leads to it, so
// the sweep that takes the lock after it sees the link anew and keeps what the link now leads to.
TEST_F(FileTrees, ASweepKeepsTheVersionThatTheLinkCameToLeadToMeanwhile) {
    const std::string former = ".app-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E";
    const std::string placed = ".app-1C9F2E3D-6A7B-4C8D-9E0F-1A2B3C4D5E6F";
    const Path target = disk / "apps/app";
    disk.write("apps/" + former + "/file", "old");
    disk.write("apps/" + placed + "/file", "new");
    disk.makeLink("apps/app", former);
    disk.makeLink("apps/.link", placed);
    calls.fail({.call = "lock", .path = placed, .code = 0, .times = 1, .action = [&] {
                    std::filesystem::rename(disk / "apps/.link", target);
                }});

    static_cast<void>(files.removeFormerVersions(target));

    EXPECT_EQ(files.read(target / "file", 99, Links::refuse), toBytes("new"));
}

// Laid out where nothing was, a folder takes the link as it would later ones; whatever is at the target stays.
TEST_F(FileTrees, AFolderPutByLinkWhereNothingMayBeRefusesWhatIsThere) {
    const Path target = disk / "apps/app";
    for (const std::string there : {"folder", "file", "dangling link", "nothing"}) {
        SCOPED_TRACE(there);
        disk.remove("apps");
        if (there == "folder") {
            disk.write("apps/app/file", "theirs");
        } else if (there == "file") {
            disk.write("apps/app", "theirs");
        } else if (there == "dangling link") {
            disk.makeLink("apps/app", ".app-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E");
        }
        const Tree before = disk.tree("apps");
        disk.write("apps/.staging/new/file", "new");
        calls.refuseExchange(there == "folder");

        const auto put = [&] {
            files.replaceByLink(target, disk / "apps/.staging/new", FileSystem::ExistingTarget::refuse);
        };
        if (there == "nothing") {
            put();
            EXPECT_EQ(files.read(target / "file", 99, Links::refuse), toBytes("new"));
            EXPECT_THAT(disk.list("apps"),
                        testing::UnorderedElementsAre(".staging", files.linkDestination(target).string(), "app"));
        } else {
            EXPECT_THAT(put, failsWith(Case::rename, EEXIST));
            disk.remove("apps/.staging");
            EXPECT_EQ(disk.tree("apps"), before);
        }
    }
}

// Only the link that a replacement makes is let through: the user's own, in a folder that others cannot write, leading
// to a version of itself beside it.
TEST_F(FileTrees, NoOtherLinkToAFolderBesideItIsLetThrough) {
    constexpr unsigned nobody = 65534;
    const std::string version = ".app-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E";
    ASSERT_EQ(chmod(disk.path().c_str(), 0755), 0);
    disk.write("own/" + version + "/file", "contents");
    const Path own = disk.makeLink("own/app", version);
    EXPECT_EQ(files.read(own / "file", 99, Links::refuse), toBytes("contents"));

    disk.write("other/" + version + "/file", "contents");
    disk.write("other/sub/" + version + "/file", "contents");
    disk.write("other/.app-x/file", "contents");
    std::vector<Path> refused{disk.makeLink("other/otherName", version), disk.makeLink("other/app", "sub/" + version),
                              disk.makeLink("other/sub/app", "../" + version), disk.makeLink("other/short", ".app-x"),
                              disk.makeLink("other/absolute", disk / "other" / version)};
    ASSERT_EQ(chmod(disk.makeFolder("shared").c_str(), 0777), 0);
    disk.write("shared/" + version + "/file", "contents");
    refused.push_back(disk.makeLink("shared/app", version));
    if (geteuid() == 0) {
        disk.write("theirs/" + version + "/file", "contents");
        refused.push_back(disk.makeLink("theirs/app", version));
        ASSERT_EQ(lchown(refused.back().c_str(), nobody, nobody), 0);
    }
    for (const Path& link : refused) {
        EXPECT_THAT([&] { return files.read(link / "file", 99, Links::refuse); }, failsWith(Case::symbolicLink))
            << link;
        EXPECT_EQ(files.firstSymbolicLinkInPath(link / "file"), link);
        EXPECT_FALSE(files.linkedVersion(link)) << link;
    }
}

TEST_F(FileTrees, TheNextStartUndoesAReplacementThatACrashCutShort) {
    // What the two renames leave between them, where a volume cannot exchange two names.
    const std::string backup = ".parvex-former-7D5E2C0A-7A43-4C3B-9C51-3B6A1F2E9D10";
    disk.write(backup + "/old", "old");
    writeRecord(disk, ".parvex-replacing-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E", "target\n" + backup + "\n");
    // One whose new item is in place, and one that names an item outside its folder.
    disk.write("done/" + backup + "/old", "old");
    disk.write("done/target", "new");
    writeRecord(disk, "done/.parvex-replacing-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E", "target\n" + backup + "\n");
    writeRecord(disk, "other/.parvex-replacing-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E", "../elsewhere\n../done/target\n");
    // A merge's, whose record lies where its staging did, above the folder of the item; and one that would lead
    // through a link that took the place of such a folder.
    disk.write("merged/sub/" + backup + "/old", "old");
    writeRecord(disk, ".parvex-replacing-1C9F2E3D-6A7B-4C8D-9E0F-1A2B3C4D5E6F", "merged/sub/target\n" + backup + "\n");
    disk.write("outside/" + backup + "/old", "old");
    disk.makeLink("linked", "outside");
    writeRecord(disk, ".parvex-replacing-2D0A3F4E-7B8C-4D9E-0F1A-2B3C4D5E6F70", "linked/target\n" + backup + "\n");

    files.finishReplacements(disk.path());
    files.finishReplacements(disk / "done");
    files.finishReplacements(disk / "other");
    EXPECT_EQ(disk.tree(), (Tree{{"done/", ""},
                                 {"done/target", "new"},
                                 {"linked", "-> outside"},
                                 {"merged/", ""},
                                 {"merged/sub/", ""},
                                 {"merged/sub/target/", ""},
                                 {"merged/sub/target/old", "old"},
                                 {"other/", ""},
                                 {"outside/", ""},
                                 {"outside/" + backup + "/", ""},
                                 {"outside/" + backup + "/old", "old"},
                                 {"target/", ""},
                                 {"target/old", "old"}}));
}

// In a folder that others can write, as a shared one with the sticky bit, a stranger may put a record there that sorts
// before the user's own: one that cannot be read, or one that names an item of the user's.
TEST_F(FileTrees, EachRecordIsFinishedOnItsOwnAndAStrangersIsNeverFollowed) {
    constexpr unsigned stranger = 4242;
    const std::string backup = ".parvex-former-7D5E2C0A-7A43-4C3B-9C51-3B6A1F2E9D10";
    const std::string unreadable = ".parvex-replacing-00000000-0000-4000-8000-000000000001";
    writeRecord(disk, unreadable, "target\n" + backup + "\n");
    const std::string unreadableRecord = disk.read(unreadable);
    calls.fail({.call = "openAt", .path = unreadable, .code = EACCES});
    disk.write(backup + "/old", "old");
    writeRecord(disk, ".parvex-replacing-FFFFFFFF-0000-4000-8000-000000000000", "target\n" + backup + "\n");
    const bool isRoot = ::geteuid() == 0;
    const std::string theirs = ".parvex-replacing-00000000-0000-4000-8000-000000000002";
    std::string theirRecord;
    if (isRoot) {
        // Followed, it would move an old folder of the user's to a place of the stranger's choosing.
        disk.write(".parvex-former-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E/mine", "an old folder of the user's");
        writeRecord(disk, theirs, "elsewhere\n.parvex-former-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E\n");
        ASSERT_EQ(::chown((disk / theirs).c_str(), stranger, stranger), 0);
        theirRecord = disk.read(theirs);
    }

    files.finishReplacements(disk.path());
    Tree expected{{unreadable, unreadableRecord}, {"target/", ""}, {"target/old", "old"}};
    if (isRoot) {
        expected.insert({{".parvex-former-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E/", ""},
                         {".parvex-former-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E/mine", "an old folder of the user's"},
                         {theirs, theirRecord}});
    }
    calls.reset();
    EXPECT_EQ(disk.tree(), expected);
}

// The same on a real volume that cannot exchange two names: a FUSE one, whose records a stranger shares.
TEST_F(FileTrees, OnAVolumeWithoutExchangeAStrangersRecordKeepsNoReplacementFromBeingUndone) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "Only root can mount the volume and write as another user.";
    }
    const Path volume = disk / "volume";
    files.setPermissions(disk.path(), 0755);
    files.createFolders(disk / "backing", 0755);
    files.createFolders(volume, 0755);
    ASSERT_EQ(std::system(fmt::format("bindfs '{}' '{}'", (disk / "backing").string(), volume.string()).c_str()), 0)
        << "bindfs is needed";
    ScopeExit unmount([&] { umount2(volume.c_str(), MNT_DETACH); });
    const Path shared = volume / "shared";
    files.createFolder(shared, 01777);
    files.setPermissions(shared, 01777);
    disk.write(shared / "target/old", "old");
    disk.write(shared / "staging/new/file", "new");

    // Killed between its two renames: the old folder is aside, under its record.
    // The exchange that the volume refuses goes through first, and so do both tries of the move aside: without
    // replacing, which the volume refuses too, and plainly.
    calls.fail({.call = "renameAt", .path = "staging/new", .code = EIO, .skip = 1});
    calls.fail({.call = "renameAt", .path = ".parvex-former", .code = EIO, .skip = 2});
    EXPECT_THROW(files.replace(shared / "target", shared / "staging/new"), FileError);
    calls.reset();
    ASSERT_FALSE(disk.exists(shared / "target"));

    // One of another user's, too large to be a record, and so unreadable as one.
    const pid_t child = fork();
    if (child == 0) {
        constexpr unsigned nobody = 65534;
        if (setresgid(nobody, nobody, nobody) != 0 || setresuid(nobody, nobody, nobody) != 0) {
            _exit(1);
        }
        const std::string record = (shared / ".parvex-replacing-00000000-0000-4000-8000-000000000001").string();
        const int descriptor = ::open(record.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        const std::string text(4096, 'x');
        _exit(descriptor >= 0 && ::write(descriptor, text.data(), text.size()) == 4096 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    files.finishReplacements(shared);
    ASSERT_TRUE(disk.exists(shared / "target/old"));
    EXPECT_EQ(disk.read(shared / "target/old"), "old");
}

// A record and its backup that reach another folder as copies, restored there from an archive or a backup say, are
// no record of a replacement there: what they name is left alone. The record that the replacement made is followed.
TEST_F(FileTrees, OnlyTheRecordThatAReplacementMadeIsFollowed) {
    disk.write("made/target/old", "old");
    disk.write("made/staging/new/file", "new");
    calls.refuseExchange(true);
    // Killed between its two renames, as far as the disk can tell: the way back fails too.
    calls.fail({.call = "renameAt", .path = "staging/new", .code = EIO, .skip = 1});
    calls.fail({.call = "renameAt", .path = ".parvex-former", .code = EIO, .skip = 1});
    EXPECT_THROW(files.replace(disk / "made/target", disk / "made/staging/new"), FileError);
    calls.reset();
    calls.refuseExchange(false);
    ASSERT_FALSE(disk.exists("made/target"));
    std::filesystem::copy(disk / "made", disk / "copied", std::filesystem::copy_options::recursive);
    const Tree copied = disk.tree("copied");

    files.finishReplacements(disk / "copied");
    files.finishReplacements(disk / "made");
    EXPECT_EQ(disk.tree("copied"), copied);
    EXPECT_EQ(disk.tree("made"), (Tree{{"staging/", ""},
                                       {"staging/new/", ""},
                                       {"staging/new/file", "new"},
                                       {"target/", ""},
                                       {"target/old", "old"}}));
}

// Another process may sweep the folder between any two calls of an operation that makes something there: the operation
// gets through, and nothing that it is making is taken for a leftover, but for a new staging folder before its lock,
// which is empty then. The sweep has the shortest prefix, which the records of replacements and their backups share.
TEST_F(FileTrees, NothingBeingMadeIsTakenByASweepBetweenAnyTwoCalls) {
    struct Operation {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> run;
        Tree expected;
    };
    const std::array together{FileContents{disk / "one", asBytes("1")}, FileContents{disk / "two", asBytes("2")}};
    const Operation operations[] = {
        {"an atomic write",
         [] {},
         [&] { files.writeAtomically(disk / "settings", asBytes("new")); },
         {{"settings", "new"}}},
        {"a staging folder",
         [] {},
         [&] {
             const StagingFolder staging(files, disk.path(), ".parvex-Notes");
             files.writeAtomically(staging.path() / "item", asBytes("made"));
             disk.write("made", disk.read(staging.path() / "item"));
         },
         {{"made", "made"}}},
        {"a few files written together",
         [] {},
         [&] { files.writeNamedOnceDurable(together); },
         {{"one", "1"}, {"two", "2"}}},
        {"many files written together",
         [] {},
         [&] { files.writeDurableAtTheEnd(together); },
         {{"one", "1"}, {"two", "2"}}},
        {"a replacement in two steps",
         [&] {
             disk.write("target/old", "old");
             disk.write("new/file", "new");
         },
         [&] { files.replace(target, disk / "new"); },
         {{"target/", ""}, {"target/file", "new"}}},
    };
    SystemCalls plain;
    std::vector<Path> removed;
    const auto report = [&](const Path& leftover) { removed.push_back(leftover); };
    const FileSystem other(plain, report);
    calls.refuseExchange(true);
    for (const bool makesUnnamedFiles : {true, false}) {
        calls.refuseUnnamedFiles(!makesUnnamedFiles);
        for (const Operation& operation : operations) {
            for (std::size_t call = 1;; ++call) {
                SCOPED_TRACE(
                    fmt::format("{}, unnamed files {}, swept before call {}", operation.name, makesUnnamedFiles, call));
                for (const std::string& name : disk.list()) {
                    disk.remove(name);
                }
                operation.prepare();
                calls.reset();
                bool isSwept = false;
                calls.fail(
                    {.code = 0, .skip = call - 1, .times = 1, .action = [&] {
                         isSwept = true;
                         const Tree before = disk.tree();
                         // As a staging does, and as the first write of another process does.
                         std::ignore = StagingFolder::sweep(other, disk.path(), ".parvex");
                         FileSystem(plain, report).writeAtomically(disk / "swept", asBytes("x"));
                         FileSystem(plain, report)
                             .writeAtomically(disk / "swept", asBytes("x"), {.temporaryPrefix = ".parvex-replacing"});
                         // Only a folder that was just made, and is still empty, may go, or a new file where it
                         // cannot be locked before it has a name: its maker makes another.
                         for (const Path& taken : std::exchange(removed, {})) {
                             const std::string name = lastComponent(taken);
                             const bool isNewFile =
                                 !makesUnnamedFiles && before.contains(name) && before.at(name).empty();
                             const auto inFolder = [&](const auto& item) { return item.first.starts_with(name + "/"); };
                             EXPECT_TRUE(isNewFile || std::ranges::count_if(before, inFolder) == 1) << "took " << taken;
                         }
                     }});
                EXPECT_NO_THROW(operation.run());
                calls.reset();
                Tree found = disk.tree();
                found.erase("swept");
                EXPECT_EQ(found, operation.expected);
                if (!isSwept) {
                    break;
                }
            }
        }
    }
    calls.refuseExchange(false);
    calls.refuseUnnamedFiles(false);
}

TEST_F(FileTrees, AnItemThatOnlyStartsLikeAReplacementsIsTheUsers) {
    // As a restored Safe or the user may put there: a record that names their folder as its backup, and notes.
    const Tree own{{".parvex-former-notes/", ""},
                   {".parvex-former-notes/diary", "the user's own"},
                   {".parvex-replacing-notes.txt", "target\n.parvex-former-notes\n"},
                   {"target", "new"}};
    for (const auto& [name, contents] : own) {
        if (!name.ends_with('/')) {
            disk.write(name, contents);
        }
    }
    files.finishReplacements(disk.path());
    EXPECT_EQ(disk.tree(), own);
}

TEST_F(FileTrees, ASweepTakesOnlyTheLeftoversThatNoOneHolds) {
    const StagingFolder running(files, disk.path(), ".SecureArchiveExtract-Notes");
    const Path left = StagingFolder(files, disk.path(), ".SecureArchiveExtract-Notes").release();
    disk.write(left / "items/secret.txt", "plaintext");
    const Path temporary =
        disk.write(".SecureArchiveExtract-Notes-7D5E2C0A-7A43-4C3B-9C51-3B6A1F2E9D10.tmp", "partial");
    disk.write(".SecureArchiveExtract-Notes", "the user's own");
    disk.write("SecureArchiveExtract-7D5E2C0A-7A43-4C3B-9C51-3B6A1F2E9D10", "no prefix");

    // A temporary that an atomic write holds is left alone too.
    files.writeAtomically(disk / "settings", asBytes("new"),
                          {.temporaryPrefix = ".SecureArchiveExtract", .beforeReplacing = [&] {
                               EXPECT_THAT(StagingFolder::sweep(files, disk.path(), ".SecureArchiveExtract"),
                                           testing::UnorderedElementsAre(left, temporary));
                           }});

    EXPECT_THAT(disk.list(),
                testing::UnorderedElementsAre(lastComponent(running.path()), ".SecureArchiveExtract-Notes",
                                              "SecureArchiveExtract-7D5E2C0A-7A43-4C3B-9C51-3B6A1F2E9D10", "settings"));
    EXPECT_TRUE(StagingFolder::sweep(files, disk / "absent", ".SecureArchiveExtract").empty());

    // Each removal is told to whoever logs it.
    std::vector<Path> reported;
    const FileSystem reporting(calls, [&](const Path& leftover) { reported.push_back(leftover); });
    const Path another = StagingFolder(files, disk.path(), ".SecureArchiveExtract-Notes").release();
    EXPECT_THAT(StagingFolder::sweep(reporting, disk.path(), ".SecureArchiveExtract"), ElementsAre(another));
    EXPECT_THAT(reported, ElementsAre(another));
}

// A mount anywhere in a tree keeps the whole tree from being removed, what lies beside it too: a volume mounted deep
// inside, or a file bound over a file, which a removal would otherwise meet only after emptying the folders before it.
TEST_F(FileTrees, ARemovalNeverEntersAVolumeMountedInTheTreeNorTakesAnythingBesideIt) {
    disk.write("photo", "the user's own");
    for (const std::string place : {"items/mount", "a/b/mount", "a/b/bound"}) {
        SCOPED_TRACE(place);
        const Path left = StagingFolder(files, disk.path(), ".SecureArchiveExtract-Notes").release();
        disk.write(left / "a/plain.txt", "plaintext");
        disk.write(left / "z/plain.txt", "plaintext");
        const Path mountPoint = left / place;
        const bool isFile = place.ends_with("bound");
        if (isFile) {
            disk.write(mountPoint, "");
        } else {
            files.createFolders(mountPoint);
        }
        if ((isFile ? mount((disk / "photo").c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr)
                    : mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, nullptr)) != 0) {
            GTEST_SKIP() << "mounting needs CAP_SYS_ADMIN";
        }
        {
            ScopeExit unmount([&] { umount2(mountPoint.c_str(), MNT_DETACH); });
            if (!isFile) {
                disk.write(mountPoint / "photo", "the user's own");
            }
            const Tree before = disk.tree(left);

            // Below the top level of a leftover, or mounted after a sweep looked.
            std::vector<Path> reported;
            const FileSystem reporting(calls, [&](const Path& leftover) { reported.push_back(leftover); });
            EXPECT_TRUE(StagingFolder::sweep(reporting, disk.path(), ".SecureArchiveExtract").empty());
            EXPECT_THAT(reported, testing::IsEmpty());
            EXPECT_THAT([&] { files.removeTree(left); }, failsWith(Case::other, EXDEV));
            EXPECT_EQ(disk.tree(left), before);
        }
        files.removeTree(left);
    }
    EXPECT_EQ(disk.tree(), (Tree{{"photo", "the user's own"}}));
}

// A bind mount keeps the device of the volume whose folder it shows, so only the mount tells it from the tree.
TEST_F(FileTrees, ARemovalNeverEntersAFolderBoundInTheTree) {
    for (const std::string place : {"", "/mount", "/items/deeper/mount"}) {
        SCOPED_TRACE(place.empty() ? "on the leftover itself" : place);
        disk.write("photos/photo", "the user's own");
        const Path left = StagingFolder(files, disk.path(), ".SecureArchiveExtract-Notes").release();
        disk.write(left / "items/secret.txt", "plaintext");
        const Path mountPoint = left.string() + place;
        files.createFolders(mountPoint);
        if (mount((disk / "photos").c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            GTEST_SKIP() << "mounting needs CAP_SYS_ADMIN";
        }
        {
            ScopeExit unmount([&] { umount2(mountPoint.c_str(), MNT_DETACH); });
            std::ignore = StagingFolder::sweep(files, disk.path(), ".SecureArchiveExtract");
            EXPECT_FALSE(files.tryRemove(left));
            EXPECT_EQ(disk.read(disk / "photos/photo"), "the user's own");
            if (!place.empty()) {
                EXPECT_EQ(disk.read(left / "items/secret.txt"), "plaintext");
            }
        }
        files.removeTree(left);
    }
}

} // namespace
} // namespace parvex::test
