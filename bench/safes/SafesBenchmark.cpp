// Whole programs against each other on tmpfs, or on the disk of TMPDIR when it is set: safe-driver, age, and 7zz
// without compression. "Time" is the wall clock; the counters are the program's own processor time and peak memory.

#include "tests/support/CollidingNames.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int repetitions = 3;
constexpr std::size_t filesPerFolder = 100;
constexpr std::size_t smallFileSize = 4096;

/// How the files of a workload are named: by number, a hundred to a folder; or all in one folder with names that
/// share one value of `std::hash`, or as many ordinary names of the same length beside them.
enum class Names { numbered, colliding, ordinary };

struct Workload {
    std::string_view name;
    std::size_t fileCount;
    std::size_t fileSize;
    Names names = Names::numbered;
};

constexpr Workload oneGibibyte{"1GiB", 1, std::size_t{1} << 30};
constexpr Workload manyFiles{"10000Files", 10'000, smallFileSize};
/// With their 990 folders and the one above those, nearly as many entries as a Safe can hold.
constexpr Workload mostEntries{"100000Entries", 99'000, smallFileSize};
/// Hashed as stored in a Safe, "source/crowdedx/" and the name: a whole number of 8-byte blocks ahead of the name.
constexpr std::string_view crowdedFolder = "source/crowdedx/";
constexpr Workload collidingNames{"20000CollidingNames", 20'000, 1, Names::colliding};
constexpr Workload ordinaryNames{"20000CollidingNames", 20'000, 1, Names::ordinary};

/// Shell commands that pack "source" into "archive", restore that as "restored", and list what it holds.
struct Program {
    std::string_view name;
    std::string_view create;
    std::string_view restore;
    std::string_view list;
};

constexpr Program ours{"ours", R"(exec "$0" create archive source <password)",
                       R"(exec "$0" extract archive restored <password)",
                       R"(exec "$0" list archive <password >/dev/null)"};
constexpr Program age{"baseline-age", "exec age -e -i key -o archive source/0/0",
                      "exec age -d -i key -o restored archive", ""};
constexpr Program sevenZip{"baseline-7zz", "exec 7zz a -t7z -mx=0 -mhe -p -sae archive source <password >/dev/null",
                           "exec 7zz x -orestored archive <password >/dev/null",
                           "exec 7zz l archive <password >/dev/null"};

/// Ours, on the ordinary names.
constexpr Program baselineOrdinary{"baseline-ordinary", ours.create, ours.restore, ours.list};

rusage runCommand(std::string_view command) {
    const std::string driver = fs::read_symlink("/proc/self/exe").replace_filename("safe-driver");
    const std::string script(command);
    const char* arguments[] = {"sh", "-c", script.c_str(), driver.c_str(), nullptr};
    pid_t child = 0;
    int status = 0;
    rusage usage{};
    if (posix_spawnp(&child, "sh", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0 ||
        wait4(child, &status, 0, &usage) != child || status != 0) {
        throw std::runtime_error("Failed: " + script);
    }
    return usage;
}

fs::path workFolder() {
    const char* const folder = std::getenv("TMPDIR");
    return fs::path(folder != nullptr && *folder != '\0' ? folder : "/dev/shm") /
           fmt::format("safes-bench-{}", getpid());
}

/// The working folder, which holds the sources of one workload at a time.
class Workbench {
public:
    Workbench() {
        fs::create_directory(path_);
        fs::current_path(path_);
        std::ofstream("password") << "benchmark\nbenchmark\n";
        runCommand("age-keygen -o key 2>/dev/null");
    }

    ~Workbench() { fs::remove_all(path_); }

    void prepare(const Workload& workload) {
        fs::remove_all("archive");
        fs::remove_all("restored");
        if (std::exchange(prepared_, {workload.name, workload.names}) == std::pair(workload.name, workload.names)) {
            return;
        }
        fs::remove_all("source");
        std::string block(std::min(workload.fileSize, smallFileSize), '\0');
        std::ranges::generate(block, [random = std::mt19937()]() mutable { return static_cast<char>(random()); });
        const std::vector<std::string> paths = pathsOf(workload);
        for (const std::string& path : paths) {
            fs::create_directories(fs::path(path).parent_path());
            std::ofstream file(path);
            for (std::size_t size = 0; size < workload.fileSize; size += block.size()) {
                file << block;
            }
        }
    }

private:
    static std::vector<std::string> pathsOf(const Workload& workload) {
        if (workload.names == Names::colliding) {
            return parvex::test::collidingNames(crowdedFolder, workload.fileCount);
        }
        std::vector<std::string> paths;
        for (std::size_t index = 0; index < workload.fileCount; ++index) {
            paths.push_back(workload.names == Names::ordinary
                                ? fmt::format("{}ordinary-{:07}", crowdedFolder, index)
                                : fmt::format("source/{}/{}", index / filesPerFolder, index));
        }
        return paths;
    }

    fs::path path_ = workFolder();
    std::pair<std::string_view, Names> prepared_;
};

double seconds(const timeval& time) {
    return std::chrono::duration<double>(std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec))
        .count();
}

enum class Step { create, restore, list };

std::string_view commandOf(const Program& program, Step step) {
    switch (step) {
    case Step::create: return program.create;
    case Step::restore: return program.restore;
    case Step::list: break;
    }
    return program.list;
}

std::string_view nameOf(Step step) {
    switch (step) {
    case Step::create: return "Create";
    case Step::restore: return "Restore";
    case Step::list: break;
    }
    return "List";
}

void measure(benchmark::State& state, const Workload& workload, const Program& program, Step step) try {
    static Workbench workbench;
    workbench.prepare(workload);
    if (step != Step::create) {
        runCommand(program.create);
    }
    for ([[maybe_unused]] auto iteration : state) {
        const rusage usage = runCommand(commandOf(program, step));
        state.counters["cpu_s"] = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
    }
} catch (const std::exception& error) {
    state.SkipWithError(error.what());
}

void compare(const Workload& workload, std::initializer_list<Program> programs,
             std::initializer_list<Step> steps = {Step::create, Step::restore}) {
    for (const Step step : steps) {
        for (const Program& program : programs) {
            const std::string name = fmt::format("{}{}/{}", nameOf(step), workload.name, program.name);
            benchmark::RegisterBenchmark(name.c_str(), measure, workload, program, step)
                ->Iterations(1)
                ->Repetitions(repetitions)
                ->ReportAggregatesOnly()
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
}

[[maybe_unused]] const bool isRegistered = [] {
    compare(oneGibibyte, {ours, age, sevenZip});
    compare(manyFiles, {ours, sevenZip});
    compare(mostEntries, {ours});
    // Listing opens the whole manifest, and little else.
    compare(mostEntries, {ours, sevenZip}, {Step::list});
    // A Safe whose names were picked to collide in an unkeyed hash table, against ordinary names.
    compare(collidingNames, {ours}, {Step::list});
    compare(ordinaryNames, {baselineOrdinary}, {Step::list});
    return true;
}();

} // namespace
