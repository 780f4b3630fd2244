#include "libs/pocket-storage/tests/VaultFixture.h"

#include <fmt/format.h>

namespace parvex::pocket {
namespace {

using Titles = std::vector<std::string>;
using test::CrashRun;

/// Kills each operation at every one of its system calls in turn. The vault shows what it held before or what the
/// operation makes of it, and holds nothing of a write once the next store has opened it, as the window does at the
/// next start. Files that a killed write of an item had written before its index are sealed, and nothing reads them.
/// Each test takes one share of the kill points, so that the shares run at once.
class VaultCrashTest : public VaultFixture, public testing::WithParamInterface<std::size_t> {
protected:
    std::size_t expectOldOrNew(const std::function<void(const SecurePocketVaultStore&)>& operation,
                               const Titles& newTitles) {
        disk.remove("vault");
        sampleID = store.importPackageFile(samplePackage(), Kind::file).id;
        const test::Tree before = disk.tree("vault");
        const Titles oldTitles = titles(store);
        return test::forEveryCrash(
            systemCalls, [&] { disk.restore("vault", before); }, [&] { operation(makeStore(disk / "vault")); },
            [&](const CrashRun& run) {
                const Titles found = titles(makeStore(disk / "vault"));
                EXPECT_TRUE(found == newTitles || (run.wasKilled && found == oldTitles))
                    << testing::PrintToString(found);
                expectNothingHidden("vault");
            },
            test::crashShare(GetParam()));
    }

    /// The vault names nothing hidden: what is hidden there is what a write left, whatever its name.
    void expectNothingHidden(const Path& folder) const {
        for (const auto& [path, contents] : disk.tree(folder)) {
            for (const Path& component : Path(path)) {
                EXPECT_FALSE(component.native().starts_with('.')) << path;
            }
        }
    }

    Uuid sampleID;
};

TEST_P(VaultCrashTest, AddingImportingAndDeleting) {
    const std::array chosen{disk.write("added", "contents")};
    const auto other = makeStore(disk / "other");
    other.exportPackage(other.addNote("Note", "", Kind::note).id, disk / "note");

    RecordProperty("addKillPoints", static_cast<int>(expectOldOrNew(
                                        [&](const auto& vault) { vault.addFileItem(chosen); }, {"3 Files", "added"})));
    // Enough files to be made durable by one sync of the volume, after each has taken its name.
    std::vector<Path> many;
    for (int number = 0; number < 15; ++number) {
        many.push_back(disk.write(fmt::format("many/{}", number), "contents"));
    }
    RecordProperty(
        "addManyKillPoints",
        static_cast<int>(expectOldOrNew([&](const auto& vault) { vault.addFileItem(many); }, {"3 Files", "15 Files"})));
    RecordProperty(
        "importKillPoints",
        static_cast<int>(expectOldOrNew([&](const auto& vault) { vault.importPackageFile(disk / "note", Kind::note); },
                                        {"3 Files", "Note"})));
    RecordProperty("deleteKillPoints",
                   static_cast<int>(expectOldOrNew([&](const auto& vault) { vault.deleteItem(sampleID); }, {})));
}

TEST_P(VaultCrashTest, AnExportLeavesTheFormerFileOrTheWholePackage) {
    sampleID = store.importPackageFile(samplePackage(), Kind::file).id;
    store.exportPackage(sampleID, disk / "expected");
    const std::string package = disk.read("expected");
    const Path destination = disk / "out/package.qnpocket";
    const std::size_t killPoints = test::forEveryCrash(
        systemCalls, [&] { disk.restore("out", {{"package.qnpocket", "former"}}); },
        [&] { store.exportPackage(sampleID, destination); },
        [&](const CrashRun& run) {
            const std::string found = disk.read(destination);
            EXPECT_TRUE(found == package || (run.wasKilled && found == "former"));
            // The next export into the folder leaves nothing of this one.
            store.exportPackage(sampleID, disk / "out/next.qnpocket");
            EXPECT_THAT(disk.list("out"), testing::ElementsAre("next.qnpocket", "package.qnpocket"));
        },
        test::crashShare(GetParam()));
    RecordProperty("exportKillPoints", static_cast<int>(killPoints));
}

INSTANTIATE_TEST_SUITE_P(Shares, VaultCrashTest, testing::Range<std::size_t>(0, test::crashShares));

} // namespace
} // namespace parvex::pocket
