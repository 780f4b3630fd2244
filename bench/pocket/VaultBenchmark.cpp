#include "libs/crypto/AesGcm.h"
#include "libs/foundation/Base64.h"
#include "libs/foundation/SystemCalls.h"
#include "libs/pocket-storage/SecurePocketVaultStore.h"
#include "platform/sim/SimulatedScheduler.h"
#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <fstream>

#include <benchmark/benchmark.h>

namespace parvex::pocket {
namespace {

constexpr std::int64_t largeFileSize = SecurePocketCryptoBox::defaultMaxPayloadBytes;
constexpr int largeFileRounds = 5;

struct Vault {
    [[nodiscard]] Path writeLargeFile() const {
        return disk.write("large", asText(crypto::randomBytes(largeFileSize)));
    }
    [[nodiscard]] Bytes read(const Path& file) const { return files.read(file, 2 * largeFileSize); }

    test::TemporaryFolder disk;
    SystemCalls calls;
    FileSystem files{calls};
    platform::SimulatedScheduler scheduler;
    crypto::SecretBytes key = SecurePocketCryptoBox::generateItemKey();
    SecurePocketVaultStore store{disk / "vault", std::make_shared<InMemorySecurePocketVaultKeyProvider>(key),
                                 SecurePocketCryptoBox(files, scheduler.clock()), files, scheduler.clock()};
};

/// Times the work, and reports the peak memory of the whole process meanwhile as a multiple of the large file.
///
/// Each round's files are removed before the next, untimed, and one round goes first untimed: so every round, of
/// ours and of the baseline alike, finds the memory that the last one gave back, in whatever order they run. Else
/// the first to run pays for making fresh memory ready for the page cache, and the next reuses what it left.
void measure(benchmark::State& state, const std::function<void()>& work, const std::function<void()>& removeFiles) {
    constexpr std::string_view resetPeak = "5";
    std::ofstream("/proc/self/clear_refs") << resetPeak;
    work();
    removeFiles();
    for ([[maybe_unused]] const auto round : state) {
        work();
        state.PauseTiming();
        removeFiles();
        state.ResumeTiming();
    }
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word && word != "VmHWM:";) {
    }
    if (double kibibytes = 0; status >> kibibytes) {
        state.counters["peakMemoryOverFile"] = kibibytes * 1024 / largeFileSize;
    }
}

void addLargeFile(benchmark::State& state) {
    const Vault vault;
    const std::array chosen{vault.writeLargeFile()};
    std::optional<Uuid> added;
    measure(state, [&] { added = vault.store.addFileItem(chosen).id; }, [&] { vault.store.deleteItem(added.value()); });
}

/// The format keeps a payload twice: raw, and as Base64 in the item's file. Each is written atomically and durably.
void sealEncodeAndWrite(benchmark::State& state) {
    const Vault vault;
    const Path file = vault.writeLargeFile();
    const Path written = vault.disk.makeFolder("written");
    measure(
        state,
        [&] {
            const Bytes sealed = crypto::AesGcm(vault.key).seal(vault.read(file), {});
            vault.files.writeAtomically(written / Uuid::random().text(), sealed);
            vault.files.writeAtomically(written / Uuid::random().text(), asBytes(base64::encode(sealed)));
        },
        [&] {
            vault.files.removeTree(written);
            vault.files.createFolder(written);
        });
}

void openLargeFile(benchmark::State& state) {
    const Vault vault;
    const Uuid id = vault.store.addFileItem(std::array{vault.writeLargeFile()}).id;
    measure(state, [&] { benchmark::DoNotOptimize(vault.store.decryptItem(id)); }, [] {});
}

void readDecodeAndOpen(benchmark::State& state) {
    const Vault vault;
    crypto::AesGcm cipher(vault.key);
    const Path file = vault.disk.write("item", base64::encode(cipher.seal(crypto::randomBytes(largeFileSize), {})));
    measure(
        state,
        [&] {
            const Bytes sealed = base64::decode(asText(vault.read(file))).value();
            benchmark::DoNotOptimize(cipher.open(sealed, {}).value());
        },
        [] {});
}

constexpr std::size_t smallFileSize = 100;

/// Reports the files per second of the wall clock, since waiting for the disk is most of the work.
void countFiles(benchmark::State& state, const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    for ([[maybe_unused]] const auto round : state) {
        work();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["files_per_s"] = static_cast<double>(state.iterations() * state.range()) / elapsed.count();
}

/// The work is linear when the files per second stay the same. The disk is that of TMPDIR.
void addSmallFiles(benchmark::State& state) {
    const Vault vault;
    std::vector<Path> chosen;
    for (std::int64_t number = 0; number < state.range(); ++number) {
        chosen.push_back(vault.disk.write("small/" + std::to_string(number), std::string(smallFileSize, 'x')));
    }
    // Chosen files were on the disk long before; the sync of the add is not to write them as well.
    vault.files.syncVolume(vault.disk / "small");
    countFiles(state, [&] { vault.store.addFileItem(chosen); });
}

/// What the disk allows: each file written once, and one sync of the volume for all of them.
void writeSmallFilesAndSyncOnce(benchmark::State& state) {
    const Vault vault;
    const Path folder = vault.disk.makeFolder("written");
    const std::string contents(smallFileSize + crypto::AesGcm::overhead, 'x');
    countFiles(state, [&] {
        for (std::int64_t number = 0; number < state.range(); ++number) {
            vault.files.create(folder / Uuid::random().text()).write(asBytes(contents));
        }
        vault.files.syncVolume(folder);
    });
}

/// The large file's runs: three of each, since the machine's other work moves single ones by a tenth or more.
void registerLargeFile(const char* name, void (*run)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, run)
        ->Iterations(largeFileRounds)
        ->Repetitions(3)
        ->ReportAggregatesOnly()
        ->Unit(benchmark::kMillisecond);
}

const bool largeFileIsRegistered = [] {
    registerLargeFile("Add50MiB/ours", addLargeFile);
    registerLargeFile("Add50MiB/baseline", sealEncodeAndWrite);
    registerLargeFile("Open50MiB/ours", openLargeFile);
    registerLargeFile("Open50MiB/baseline", readDecodeAndOpen);
    return true;
}();

/// The small files' runs: three of each, by the wall clock, since most of their time is the disk's.
void registerSmallFiles(const char* name, void (*run)(benchmark::State&), std::int64_t files) {
    benchmark::RegisterBenchmark(name, run)
        ->Arg(files)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly()
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

const bool smallFilesAreRegistered = [] {
    registerSmallFiles("AddSmallFiles/ours", addSmallFiles, 10'000);
    registerSmallFiles("AddSmallFiles/baseline", addSmallFiles, 1'000);
    registerSmallFiles("AddSmallFiles/baseline-disk", writeSmallFilesAndSyncOnce, 10'000);
    return true;
}();

} // namespace
} // namespace parvex::pocket
