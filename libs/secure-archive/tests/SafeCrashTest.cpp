#include "libs/secure-archive/tests/SafeFixture.h"

#include <set>

namespace parvex::safes {
namespace {

using test::CrashRun;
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

struct SafeCrashes : testing::Test {
    SafeCrashes() {
        safes.makeSafe(fresh);
        sealed = test::readFile(safes.safe);
    }

    /// The disk as each round begins: the Safe holds `fresh`, and the restore's destination `former`.
    void prepare() const {
        for (const char* folder : {"source", "more", "safes", "restored", "temporary"}) {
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

    /// What the next start, and the next operation of the kind in each folder, remove first.
    void cleanUp() const {
        std::ignore = SecureArchiveManager::removeLeftovers(safes.files, safes.disk / "temporary");
        std::ignore = StagingFolder::sweep(safes.files, safes.disk / "restored", ".SecureArchiveExtract");
        std::ignore = StagingFolder::sweep(safes.files, safes.disk / "safes", ".SecureArchiveCreate");
        safes.files.finishReplacements(safes.destination);
    }

    void expectNoStaging() const {
        EXPECT_THAT(safes.disk.list("safes"), ElementsAre("a.safe"));
        EXPECT_THAT(safes.disk.list("restored"), ElementsAre("out"));
        EXPECT_THAT(safes.disk.list("temporary/SecureArchiveAdd"), IsEmpty());
    }

    SafeFixture safes;
    std::string sealed; ///< the Safe's bytes as each round begins
};

TEST_F(SafeCrashes, ARestoreLeavesEachItemOldOrNewAndNoPlaintextBeside) {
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
                cleanUp();
                const Tree found = safes.disk.tree(safes.destination);
                if (run.wasKilled) {
                    expectEachItemOldOrNew(found, former, made);
                } else {
                    EXPECT_EQ(found, made);
                }
                expectNoStaging();
            });
        RecordProperty(name, static_cast<int>(killPoints));
    }
}

TEST_F(SafeCrashes, CreatingOverASafeOrAddingToOneLeavesTheOldSafeOrTheNewOne) {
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
            cleanUp();
            const Tree found = contentsOfSafe();
            EXPECT_TRUE(found == former || (run.wasKilled && found == fresh)) << testing::PrintToString(found);
            expectNoStaging();
        });
    const std::size_t addKillPoints = test::forEveryCrash(
        safes.calls, [&] { prepare(); },
        [&] { safes.manager.addItems(safes.safe, safes.put("more", added), SafeFixture::password); },
        [&](const CrashRun& run) {
            cleanUp();
            const Tree found = contentsOfSafe();
            EXPECT_TRUE(found == withAdded || (run.wasKilled && found == fresh)) << testing::PrintToString(found);
            expectNoStaging();
        });
    RecordProperty("createKillPoints", static_cast<int>(createKillPoints));
    RecordProperty("addKillPoints", static_cast<int>(addKillPoints));
}

} // namespace
} // namespace parvex::safes
