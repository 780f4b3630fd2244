#include "libs/pocket-storage/tests/VaultFixture.h"

#include <thread>

#include <fmt/format.h>

namespace parvex::pocket {
namespace {

using Titles = std::vector<std::string>;

class VaultFailureTest : public VaultFixture {
protected:
    /// Starting from a vault that holds the sample, the operation either happens whole or leaves no trace.
    void expectOldOrNew(const std::function<void(const SecurePocketVaultStore&)>& operation, const Titles& newTitles) {
        sampleID = store.importPackageFile(samplePackage(), Kind::file).id;
        const test::Tree before = disk.tree("vault");
        test::forEveryFailure([&](test::FailingRun& run) {
            if (run.attempt(systemCalls, [&] { operation(store); })) {
                EXPECT_EQ(titles(store), newTitles);
                disk.restore("vault", before);
            } else {
                EXPECT_EQ(disk.tree("vault"), before);
            }
        });
    }

    Uuid sampleID;
};

TEST_F(VaultFailureTest, Adding) {
    const std::array chosen{disk.write("added", "contents")};
    expectOldOrNew([&](const auto& vault) { vault.addFileItem(chosen); }, {"3 Files", "added"});
}

TEST_F(VaultFailureTest, ImportingANewItem) {
    const auto other = makeStore(disk / "other");
    other.exportPackage(other.addNote("Note", "", Kind::note).id, disk / "note");
    expectOldOrNew([&](const auto& vault) { vault.importPackageFile(disk / "note", Kind::note); }, {"3 Files", "Note"});
}

TEST_F(VaultFailureTest, ImportingOverAnItem) {
    const auto other = makeStore(disk / "other");
    other.exportPackage(other.importPackageFile(samplePackage(), Kind::file).id, disk / "again");
    expectOldOrNew([&](const auto& vault) { vault.importPackageFile(disk / "again", Kind::note); }, {"3 Files"});
}

TEST_F(VaultFailureTest, Deleting) {
    expectOldOrNew([&](const auto& vault) { vault.deleteItem(sampleID); }, {});
}

// Syncing each of thousands of small files on its own made adding them take seconds, while one sync of the volume for
// the few files of a large item waited for whatever else was on its way to the disk. A few files are synced each
// before any takes its name; many take theirs as they are written, and one sync of the volume makes them durable
// together; either way before the index names them.
TEST_F(VaultFailureTest, MakesAnItemsFilesDurableTogetherBeforeTheIndexNamesThem) {
    struct Syncs {
        std::size_t files = 0;
        std::size_t volumes = 0;
        bool operator==(const Syncs&) const = default;
    };
    struct Seen {
        Syncs beforeTheFirstName;
        Syncs beforeTheIndex;
        bool operator==(const Seen&) const = default;
    };
    const auto syncsToAdd = [&](int fileCount) {
        std::vector<Path> chosen;
        for (int number = 0; number < fileCount; ++number) {
            chosen.push_back(disk.write(fmt::format("{}/{}", fileCount, number), "contents"));
        }
        const std::size_t blobsBefore = disk.list("vault/Blobs").size();
        std::size_t blobsInPlace = 0;
        Seen seen;
        systemCalls.reset();
        const auto syncsSoFar = [&] {
            return Syncs{systemCalls.callCount("sync"), systemCalls.callCount("syncVolume")};
        };
        systemCalls.fail({.call = "linkAt", .path = "Blobs", .code = 0, .times = 1, .action = [&] {
                              seen.beforeTheFirstName = syncsSoFar();
                          }});
        systemCalls.fail({.call = "renameAt", .path = "VaultIndex.json", .code = 0, .action = [&] {
                              blobsInPlace = disk.list("vault/Blobs").size();
                              seen.beforeTheIndex = syncsSoFar();
                          }});
        store.addFileItem(chosen);
        EXPECT_EQ(blobsInPlace, blobsBefore + fileCount + 1);
        return seen;
    };
    store.ensureVaultLayout();
    // The files' blobs, the manifest's and the item's file; then the folders "Blobs" and "Items", and the index's
    // temporary.
    EXPECT_EQ(syncsToAdd(2), (Seen{.beforeTheFirstName = {.files = 4}, .beforeTheIndex = {.files = 7}}));
    EXPECT_EQ(syncsToAdd(40), (Seen{.beforeTheIndex = {.files = 1, .volumes = 1}}));
    EXPECT_EQ(syncsToAdd(20), syncsToAdd(40));
}

// Files staged on a volume that makes no unnamed files take their names in "Blobs" and "Items" only at the end; the
// index names them only once a sync of those folders has made the names durable, and a failed one fails the add.
TEST_F(VaultFailureTest, AFailedSyncOfTheFoldersOfAnItemsFilesFailsTheAddBeforeTheIndexNamesThem) {
    systemCalls.refuseUnnamedFiles(true);
    sampleID = store.importPackageFile(samplePackage(), Kind::file).id;
    for (const char* folder : {"vault/Blobs", "vault/Items"}) {
        for (const int fileCount : {1, 20}) {
            SCOPED_TRACE(fmt::format("{}, {} files", folder, fileCount));
            std::vector<Path> chosen;
            for (int number = 0; number < fileCount; ++number) {
                chosen.push_back(disk.write(fmt::format("{}/{}", fileCount, number), "contents"));
            }
            systemCalls.fail({.call = "sync", .path = folder});
            EXPECT_EQ(refusal<FileError>([&] { store.addFileItem(chosen); }).kind, FileError::Case::sync);
            systemCalls.reset();
            EXPECT_EQ(titles(store), Titles{"3 Files"});
        }
    }
    systemCalls.refuseUnnamedFiles(false);
}

// The sweep before each write of an item lists the vault's root, which holds a handful of names, and not the blobs,
// however many there are. What a write that a crash cut short left is found there; what is left among the blobs, by
// the first operation of a store.
TEST_F(VaultFailureTest, SweepsLeftoversWithoutListingEveryBlob) {
    store.ensureVaultLayout();
    const std::string leftover = ".secure-pocket-" + Uuid::random().text();
    disk.write("vault/" + leftover + "/0", "sealed");
    disk.write("vault/Blobs/" + leftover + "/0", "sealed");
    std::size_t blobListings = 0;
    systemCalls.fail({.call = "readFolder", .path = "Blobs", .code = 0, .action = [&] { ++blobListings; }});
    store.addNote("Note", "", Kind::note);
    store.addFileItem(std::array{disk.write("added", "contents")});
    EXPECT_EQ(blobListings, 0);
    EXPECT_FALSE(disk.exists("vault/" + leftover));

    std::ignore = makeStore(disk / "vault").loadRecords();
    EXPECT_FALSE(disk.exists("vault/Blobs/" + leftover));
    EXPECT_EQ(titles(store), Titles({"Note", "added"}));
}

TEST_F(VaultFailureTest, StoresThatAddAtOnceLoseNoRecord) {
    constexpr int writerCount = 6;
    constexpr int notesEach = 4;
    std::vector<std::jthread> writers;
    for (int writer = 0; writer < writerCount; ++writer) {
        writers.emplace_back([own = makeStore(disk / "vault")] {
            for (int note = 0; note < notesEach; ++note) {
                EXPECT_NO_THROW(own.addNote("Note", "", Kind::note));
            }
        });
    }
    writers.clear();
    EXPECT_EQ(titles(store), Titles(writerCount * notesEach, "Note"));
}

} // namespace
} // namespace parvex::pocket
