#pragma once

#include "libs/secure-archive/SecureArchiveManager.h"
#include "platform/linux/core/LinuxScheduler.h"
#include "platform/sim/SimulatedSystemLog.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Thrown.h"

#include <gmock/gmock.h>

namespace parvex::safes {

using Case = SecureArchiveError::Case;
using Policy = SecureArchiveConflictPolicy;
using test::Tree;

inline void PrintTo(const SecureArchiveError& error, std::ostream* stream) {
    *stream << rawValue(error.kind) << " " << error.path;
}

/// An engine with small chunks and cheap keys, on a disk of its own, sealing on real threads.
struct SafeFixture {
    static constexpr std::string_view password = "pässword";
    static constexpr SecureArchiveLimits limits{.chunkSize = 1024, .iterations = 1000};
    /// Chunks large enough to be sealed and opened on the background jobs.
    static constexpr SecureArchiveLimits largeChunks{.chunkSize = 131'072, .iterations = 1000};

    explicit SafeFixture(const SecureArchiveLimits& engineLimits = limits) : engineLimits(engineLimits) {}

    /// Writes the tree below the folder, and returns the items directly in it.
    std::vector<Path> put(const Path& folder, const Tree& tree) const {
        disk.makeFolder(folder);
        for (const auto& [path, contents] : tree) {
            if (path.ends_with('/')) {
                disk.makeFolder(folder / path);
            } else if (contents.starts_with("-> ")) {
                disk.makeLink(folder / path, contents.substr(3));
            } else {
                disk.write(folder / path, contents);
            }
        }
        std::vector<Path> items;
        for (const std::string& name : disk.list(folder)) {
            items.push_back(disk / folder / name);
        }
        return items;
    }

    void makeSafe(const Tree& tree) const { manager.createArchive(put("source", tree), safe, password); }

    std::vector<Path> restore(Policy policy = Policy::fail, const std::optional<PathSelection>& selection = {},
                              const ProgressCallback& progress = {}) const {
        return manager.extractArchive(safe, destination, password, selection, policy, progress);
    }

    [[nodiscard]] Tree contentsOfSafe() const {
        const test::TemporaryFolder restored;
        manager.extractArchive(safe, restored / "all", password, std::nullopt, Policy::fail);
        return restored.tree("all");
    }

    template <class Operation>
    [[nodiscard]] static SecureArchiveError errorOf(Operation operation) {
        return test::thrown<SecureArchiveError>(operation);
    }

    SecureArchiveLimits engineLimits;
    test::TemporaryFolder disk;
    test::FaultySystemCalls calls;
    FileSystem files{calls};
    platform::SimulatedSystemLog log;
    platform::RunLoop loop{log};
    platform::LinuxScheduler scheduler{loop, log};
    SecureArchiveManager manager{files, scheduler, disk.makeFolder("temporary"), engineLimits};
    Path safe = disk.makeFolder("safes") / "a.safe";
    Path destination = disk.makeFolder("restored") / "out";
};

} // namespace parvex::safes
