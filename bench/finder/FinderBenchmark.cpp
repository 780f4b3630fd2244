#include "finder-extension/HostConnection.h"
#include "finder-extension/tests/ExtensionFixture.h"

#include <benchmark/benchmark.h>

namespace parvex::finder {
namespace {

/// From the host's line to the extension's answer, with real files and simulated applications.
void menuAndClick(benchmark::State& state, int itemCount, std::string_view click) {
    ExtensionFixture fixture;
    fixture.mirror();
    std::vector<std::string> urls;
    for (int index = 0; index < itemCount; ++index) {
        const Path file = fixture.machine.disk.write(fmt::format("Documents/report {}.txt", index));
        urls.push_back('"' + Url::fromPath(file).text() + '"');
    }
    const std::string lines =
        fmt::format(R"({{"type":"menu","menu":1,"kind":"items","selected":[{}]}})", fmt::join(urls, ",")) + '\n' +
        std::string(click);
    // Without the recording of calls that the simulated machine's disk does.
    SystemCalls calls;
    const FileSystem files(calls);
    const auto& usual = fixture.services;
    HostConnection connection({usual.configuration, usual.folders, files, usual.scheduler, usual.defaults,
                               usual.distributedNotifications, usual.systemLog, usual.workspace, usual.openedUrls,
                               usual.volumes, usual.processes},
                              [](ByteView line) { benchmark::DoNotOptimize(line); });
    const auto serve = [&] {
        fixture.machine.systemLog.clear();
        connection.receive(lines);
    };
    // Until the connection forgets menus it takes fresh memory, and the short runs would measure little else.
    for (std::size_t count = 0; count < HostConnection::rememberedMenuCount; ++count) {
        serve();
    }
    for ([[maybe_unused]] const auto round : state) {
        serve();
    }
    if (!fixture.machine.systemLog.contains(click.empty() ? "finder menu item" : "relay posted")) {
        state.SkipWithError("The extension did not do the work.");
    }
}

/// The first menu of a started extension, which shows the drawn images first, or the one after it. Each round
/// starts an extension of its own and times only its menu; "slowest" is the slowest of those menus, which for images
/// made once a process is the first. A start comes just before each timed menu, so that both find the processor's
/// caches alike.
void firstMenu(benchmark::State& state, bool isFirst) {
    ExtensionFixture fixture;
    fixture.mirror();
    const Path file = fixture.machine.disk.write("Documents/report.txt");
    const std::string line =
        fmt::format(R"({{"type":"menu","menu":1,"kind":"items","selected":["{}"]}})", Url::fromPath(file).text()) +
        '\n';
    SystemCalls calls;
    const FileSystem files(calls);
    const auto& usual = fixture.services;
    const auto start = [&] {
        return std::make_unique<HostConnection>(
            ExtensionServices{usual.configuration, usual.folders, files, usual.scheduler, usual.defaults,
                              usual.distributedNotifications, usual.systemLog, usual.workspace, usual.openedUrls,
                              usual.volumes, usual.processes},
            [](ByteView answer) { benchmark::DoNotOptimize(answer); });
    };
    double slowest = 0;
    for ([[maybe_unused]] const auto round : state) {
        fixture.machine.systemLog.clear();
        auto connection = start();
        if (!isFirst) {
            connection->receive(line);
            std::ignore = start();
        }
        const auto asked = std::chrono::steady_clock::now();
        connection->receive(line);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - asked;
        state.SetIterationTime(took.count());
        slowest = std::max(slowest, took.count());
    }
    state.counters["slowest"] = slowest * 1000;
    if (!fixture.machine.systemLog.contains("finder menu item")) {
        state.SkipWithError("The extension did not do the work.");
    }
}

/// What a menu asks of the preferences, for each of its actions.
void askForMenu(const auto& preferences) {
    for (const FinderContextMenuAction& action : preferences.enabledContextMenuActions()) {
        benchmark::DoNotOptimize(preferences.app(action.kind.appIdentifier));
        benchmark::DoNotOptimize(preferences.defaultEditor());
    }
}

void preferencePass(benchmark::State& state, void (*pass)(const FinderFeaturePreferences&)) {
    ExtensionFixture fixture;
    std::vector<SupportedFinderApp> apps;
    for (const char* name : {"One", "Two", "Three", "Four"}) {
        apps.push_back(SupportedFinderApps::customApp(name, {}, {}, FinderAppCategory::editor));
    }
    fixture.store.setCustomAppDefinitions(apps);
    fixture.store.setContextMenuActions(fixture.store.contextMenuActions());
    for ([[maybe_unused]] const auto round : state) {
        pass(fixture.store);
    }
}

constexpr std::string_view encrypt = "{\"type\":\"click\",\"menu\":1,\"item\":4}\n";

// The first menu costs no more than a later one. First here, since images that are made once a process would
// otherwise have been made by the others.
BENCHMARK_CAPTURE(firstMenu, first, true)
    ->Name("FirstMenu/ours")
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(firstMenu, later, false)
    ->Name("FirstMenu/baseline")
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(menuAndClick, one, 1, "")->Name("MenuForOneFile/ours")->Unit(benchmark::kMicrosecond);
// Four times the items should take at most five times as long.
BENCHMARK_CAPTURE(menuAndClick, most, 4096, encrypt)
    ->Name("MenuAndRequest4096Against1024/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(menuAndClick, many, 1024, encrypt)
    ->Name("MenuAndRequest4096Against1024/baseline")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preferencePass, once, [](const auto& store) { askForMenu(store.makeSnapshot()); })
    -> Name("PreferencesForOneMenu/ours") -> Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(preferencePass, each, [](const auto& store) { askForMenu(store); })
    -> Name("PreferencesForOneMenu/baseline") -> Unit(benchmark::kMicrosecond);

} // namespace
} // namespace parvex::finder
