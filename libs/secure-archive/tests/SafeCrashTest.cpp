#include "libs/secure-archive/tests/SafeFixture.h"

#include <set>

namespace parvex::safes {
namespace {

using test::CrashRun;
using test::crashShare;
using testing::ElementsAre;
using testing::IsEmpty;

/// What a Safe held before an operation, and what the operation makes of it. Small, since every system call of the
/// operation is a round in a process of its own.
const Tree former{{"a", "old a"}, {"d/", ""}, {"d/old", "old"}};
const Tree fresh{{"a", std::string(2 * SafeFixture::limits.chunkSize + 100, 'n')}, {"d/", ""}, {"d/new", "new"}};

/// The item below the folder of the tree, with everything in it.
Tree itemOf(const Tree& tree, const std::string& name) {
    Tree item;
    for (const auto& [path, contents] : tree) {
        if (path == name || path.starts_with(name + "/")) {
            item.emplace(path, contents);
        }
    }
    return item;
}

/// Each item at the top of the folder is whole: as it was, or as the operation makes it.
void expectEachItemOldOrNew(const Tree& found, const Tree& old, const Tree& made) {
    std::set<std::string> names;
    for (const Tree* tree : {&found, &old, &made}) {
        for (const auto& [path, contents] : *tree) {
            names.insert(path.substr(0, path.find('/')));
        }
    }
    for (const std::string& name : names) {
        const Tree item = itemOf(found, name);
        EXPECT_TRUE(item == itemOf(old, name) || item == itemOf(made, name))
            << name << ": " << testing::PrintToString(item);
    }
}

/// Each test takes one share of the kill points of its operations, so that the shares run at once.
struct SafeCrashes : testing::TestWithParam<std::size_t> {
    SafeCrashes() {
        safes.makeSafe(fresh);
        sealed = test::readFile(safes.safe);
        safes.manager.createArchive(safes.put("kept/source", {{"k", "kept"}}), kept, SafeFixture::password);
    }

    /// The disk as each round begins: the Safe holds `fresh`, and the restore's destination `former`.
    void prepare() const {
        for (const char* folder : {"source", "more", "next", "safes", "restored", "temporary"}) {
            safes.disk.remove(folder);
            safes.disk.makeFolder(folder);
        }
        safes.disk.write(safes.safe, sealed);
        safes.put(safes.destination, former);
    }

    /// A Safe that was not replaced is read without decrypting it.
    [[nodiscard]] Tree contentsOfSafe() const {
        return test::readFile(safes.safe) == sealed ? fresh : safes.contentsOfSafe();
    }

    /// What the user does next after a restore: restores another Safe beside the destination, which first clears
    /// away what a crash left of a restore there.
    void restoreAnother() const {
        safes.manager.extractArchive(kept, safes.disk / "restored/other", SafeFixture::password, std::nullopt,
                                     Policy::fail);
        EXPECT_THAT(safes.disk.list("restored"), ElementsAre("other", "out"));
    }

    /// What the user does next after making or adding to a Safe: makes another beside it and adds to that, which first
    /// clear away what a crash left of their kind there and in the temporary folder.
    void makeAndAddToAnother() const {
        const Path other = safes.disk / "safes/other.safe";
        safes.manager.createArchive(safes.put("next/made", {{"n", "next"}}), other, SafeFixture::password);
        safes.manager.addItems(other, safes.put("next/added", {{"m", "more"}}), SafeFixture::password);
        EXPECT_THAT(safes.disk.list("safes"), ElementsAre("a.safe", "other.safe"));
        EXPECT_THAT(safes.disk.list("temporary/SecureArchiveAdd"), IsEmpty());
    }

    SafeFixture safes;
    std::string sealed; ///< the Safe's bytes as each round begins
    Path kept = safes.disk / "kept/other.safe";
};

TEST_P(SafeCrashes, ARestoreLeavesEachItemOldOrNewAndNoPlaintextBeside) {
    const Tree keptBoth = [] {
        Tree tree = former;
        tree.merge(Tree{{"a 2", fresh.at("a")}, {"d 2/", ""}, {"d 2/new", "new"}});
        return tree;
    }();
    struct Case {
        std::string name;
        Policy policy;
        Tree made;
        bool canExchange = true;
    };
    for (const auto& [name, policy, made, canExchange] :
         {Case{"replaceKillPoints", Policy::replace, fresh},
          Case{"replaceWithoutExchangeKillPoints", Policy::replace, fresh, false},
          Case{"keepBothKillPoints", Policy::keepBoth, keptBoth}}) {
        const std::size_t killPoints = test::forEveryCrash(
            safes.calls, [&] { prepare(); },
            [&] {
                safes.calls.refuseExchange(!canExchange);
                safes.restore(policy);
            },
            [&](const CrashRun& run) {
                restoreAnother();
                const Tree found = safes.disk.tree(safes.destination);
                if (run.wasKilled) {
                    expectEachItemOldOrNew(found, former, made);
                } else {
                    EXPECT_EQ(found, made);
                }
            },
            crashShare(GetParam()));
        RecordProperty(name, static_cast<int>(killPoints));
    }
}

TEST_P(SafeCrashes, CreatingOverASafeOrAddingToOneLeavesTheOldSafeOrTheNewOne) {
    const Tree added{{"b", "added"}};
    const Tree withAdded = [&] {
        Tree tree = fresh;
        tree.merge(Tree(added));
        return tree;
    }();
    const std::size_t createKillPoints = test::forEveryCrash(
        safes.calls, [&] { prepare(); },
        [&] { safes.manager.createArchive(safes.put("more", former), safes.safe, SafeFixture::password); },
        [&](const CrashRun& run) {
            makeAndAddToAnother();
            const Tree found = contentsOfSafe();
            EXPECT_TRUE(found == former || (run.wasKilled && found == fresh)) << testing::PrintToString(found);
        },
        crashShare(GetParam()));
    const std::size_t addKillPoints = test::forEveryCrash(
        safes.calls, [&] { prepare(); },
        [&] { safes.manager.addItems(safes.safe, safes.put("more", added), SafeFixture::password); },
        [&](const CrashRun& run) {
            makeAndAddToAnother();
            const Tree found = contentsOfSafe();
            EXPECT_TRUE(found == withAdded || (run.wasKilled && found == fresh)) << testing::PrintToString(found);
        },
        crashShare(GetParam()));
    RecordProperty("createKillPoints", static_cast<int>(createKillPoints));
    RecordProperty("addKillPoints", static_cast<int>(addKillPoints));
}

INSTANTIATE_TEST_SUITE_P(Shares, SafeCrashes, testing::Range<std::size_t>(0, test::crashShares));

} // namespace
} // namespace parvex::safes
