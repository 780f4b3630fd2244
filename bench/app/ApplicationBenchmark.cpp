#include "bench/app/ProcessFigures.h"
#include "libs/foundation/Text.h"
#include "tests/desktop/PrivateDesktop.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace parvex::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds patience{60};
/// Start-up work that is still queued when the icon shows is not idling.
constexpr Seconds settling = 5s;
constexpr Seconds idleSpan = 20s;

enum class Program { application, baseline };

template <class Type>
struct Freed {
    void operator()(Type* memory) const { std::free(memory); }
};
template <class Type>
using Owned = std::unique_ptr<Type, Freed<Type>>;

double secondsOf(Clock::duration span) {
    return std::chrono::duration<double>(span).count();
}

/// Of the rounds of a run: a busy machine makes a few of them slow, and a mean would follow those.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// What a tray program shows, seen through the X server alone: the icon once the tray has taken it in and shows it,
/// and the menus that pop up from it. It needs nothing of the program, so the application and the baseline are
/// watched alike.
class TrayWatch {
public:
    struct Icon {
        xcb_window_t window;
        int x; ///< its centre on the screen
        int y;
        Clock::time_point shownAt;
    };

    TrayWatch(const std::string& display, xcb_window_t tray)
        : connection_(xcb_connect(display.c_str(), nullptr), &xcb_disconnect), tray_(tray) {
        if (xcb_connection_has_error(get()) != 0) {
            throw std::runtime_error("The X server cannot be reached.");
        }
        const xcb_setup_t* setup = xcb_get_setup(get());
        clientMask_ = ~setup->resource_id_mask;
        root_ = xcb_setup_roots_iterator(setup).data->root;
        // Menus are windows of their own at the top.
        watch(root_);
        std::ignore = shownIcon();
    }

    /// Of a client other than the tray.
    std::optional<Icon> waitForIcon(Clock::time_point deadline) {
        while (true) {
            if (const auto icon = shownIcon()) {
                return icon;
            }
            if (!nextEvent(deadline)) {
                return std::nullopt;
            }
        }
    }

    /// Presses and releases the first button there, and says when.
    Clock::time_point click(const Icon& icon) {
        fakeInput(XCB_MOTION_NOTIFY, 0, icon.x, icon.y);
        xcb_flush(get());
        const Clock::time_point pressed = Clock::now();
        fakeInput(XCB_BUTTON_PRESS, 1);
        fakeInput(XCB_BUTTON_RELEASE, 1);
        xcb_flush(get());
        return pressed;
    }

    /// When a window of the icon's program was mapped at the top without the window manager: a menu. Qt gives it no
    /// window type, and a tool tip would come only after the pointer has rested on the icon. The icon's window may
    /// come from another connection of the same program than the menu.
    std::optional<Clock::time_point> waitForMenu(const Icon& icon, Clock::time_point deadline) {
        const std::optional<std::uint32_t> program = processOf(icon.window);
        while (const auto event = nextEvent(deadline)) {
            const Clock::time_point arrived = Clock::now();
            if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) {
                continue;
            }
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (map->event == root_ && map->override_redirect != 0 && program && processOf(map->window) == program) {
                menu_ = map->window;
                return arrived;
            }
        }
        return std::nullopt;
    }

    /// Closes the menu by a click beside it, which also takes the pointer off the icon, where it would bring up the
    /// tool tip. The menu takes the pointer only once it is shown, and a click before that goes by, so it clicks again.
    bool closeMenu(Clock::time_point deadline) {
        while (Clock::now() < deadline) {
            fakeInput(XCB_MOTION_NOTIFY, 0, 100, 400);
            fakeInput(XCB_BUTTON_PRESS, 1);
            fakeInput(XCB_BUTTON_RELEASE, 1);
            const Clock::time_point again = std::min(deadline, Clock::now() + 100ms);
            while (const auto event = nextEvent(again)) {
                const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get());
                if ((event->response_type & 0x7F) == XCB_UNMAP_NOTIFY && unmap->window == menu_) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    [[nodiscard]] xcb_connection_t* get() const { return connection_.get(); }
    [[nodiscard]] std::uint32_t clientOf(xcb_window_t window) const { return window & clientMask_; }

    /// Of the client that made the window.
    std::optional<std::uint32_t> processOf(xcb_window_t window) {
        const xcb_res_client_id_spec_t spec{.client = window, .mask = XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        const Owned<xcb_res_query_client_ids_reply_t> reply(
            xcb_res_query_client_ids_reply(get(), xcb_res_query_client_ids(get(), 1, &spec), nullptr));
        if (!reply) {
            return std::nullopt;
        }
        for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem > 0;
             xcb_res_client_id_value_next(&ids)) {
            if (xcb_res_client_id_value_value_length(ids.data) == 1) {
                return *xcb_res_client_id_value_value(ids.data);
            }
        }
        return std::nullopt;
    }

    void watch(xcb_window_t window) {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(get(), window, XCB_CW_EVENT_MASK, &mask);
    }

    /// Watches every window of the tray for changes below it, and gives the first viewable window of another
    /// client inside. A window that appears while this looks is announced by an event, so nothing is missed.
    std::optional<Icon> shownIcon() {
        std::vector<xcb_window_t> pending{tray_};
        while (!pending.empty()) {
            const xcb_window_t window = pending.back();
            pending.pop_back();
            watch(window);
            const Owned<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(get(), xcb_query_tree(get(), window), nullptr));
            if (!tree) {
                continue;
            }
            for (const xcb_window_t child :
                 std::span(xcb_query_tree_children(tree.get()),
                           static_cast<std::size_t>(xcb_query_tree_children_length(tree.get())))) {
                if (clientOf(child) == clientOf(tray_)) {
                    pending.push_back(child);
                } else if (auto icon = viewable(child)) {
                    return icon;
                }
            }
        }
        return std::nullopt;
    }

    std::optional<Icon> viewable(xcb_window_t window) {
        const Clock::time_point seen = Clock::now();
        const Owned<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(get(), xcb_get_window_attributes(get(), window), nullptr));
        const Owned<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(get(), xcb_get_geometry(get(), window), nullptr));
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            return std::nullopt;
        }
        const Owned<xcb_translate_coordinates_reply_t> centre(xcb_translate_coordinates_reply(
            get(),
            xcb_translate_coordinates(get(), window, root_, static_cast<std::int16_t>(geometry->width / 2),
                                      static_cast<std::int16_t>(geometry->height / 2)),
            nullptr));
        if (!centre) {
            return std::nullopt;
        }
        return Icon{window, centre->dst_x, centre->dst_y, seen};
    }

    void fakeInput(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0) {
        xcb_test_fake_input(get(), type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root_ : XCB_NONE,
                            static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    }

    /// Null when the time is up or the server is gone.
    Owned<xcb_generic_event_t> nextEvent(Clock::time_point deadline) {
        xcb_flush(get());
        while (xcb_connection_has_error(get()) == 0) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(get())) {
                return Owned<xcb_generic_event_t>(event);
            }
            const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (remaining.count() <= 0) {
                break;
            }
            pollfd socket{.fd = xcb_get_file_descriptor(get()), .events = POLLIN};
            poll(&socket, 1, static_cast<int>(remaining.count()));
        }
        return nullptr;
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
    xcb_window_t tray_;
    xcb_window_t root_ = XCB_NONE;
    std::uint32_t clientMask_ = 0;
    xcb_window_t menu_ = XCB_NONE;
};

/// A private desktop with a tray, on which one program at a time is started as a user would start it: without the
/// control probe of the desktop tests, and with the application's default settings.
class Stage {
public:
    Stage() {
        for (const char* variable : {"QT_QPA_GENERIC_PLUGINS", "QT_PLUGIN_PATH", "PARVEX_LOG_STDERR"}) {
            desktop_.environment()[variable] = std::nullopt;
        }
        const std::string tray = desktop_.waitForWindow("panel");
        watch_.emplace(*desktop_.environment()["DISPLAY"], static_cast<xcb_window_t>(text::parseInteger(tray).value()));
    }

    [[nodiscard]] TrayWatch& watch() { return *watch_; }

    ChildProcess& launch(Program program) {
        return program == Program::application ? desktop_.launchApplication() : desktop_.launch({PARVEX_MINIMAL_TRAY});
    }

    /// As at logging out, and before the next start, which would otherwise hand over to it.
    static bool end(ChildProcess& program) {
        program.signal(SIGTERM);
        return program.wait(patience).has_value();
    }

private:
    PrivateDesktop desktop_;
    std::optional<TrayWatch> watch_;
};

/// From starting the program to its icon shown in the tray; the median is what is judged.
void startToStatusItem(benchmark::State& state, Program program) {
    Stage stage;
    std::vector<double> samples;
    for ([[maybe_unused]] const auto round : state) {
        const Clock::time_point started = Clock::now();
        ChildProcess& shown = stage.launch(program);
        const auto icon = stage.watch().waitForIcon(started + patience);
        if (!icon) {
            state.SkipWithError("The icon did not appear in the tray.");
            break;
        }
        samples.push_back(secondsOf(icon->shownAt - started));
        state.SetIterationTime(samples.back());
        if (!Stage::end(shown)) {
            state.SkipWithError("The program did not end well.");
            break;
        }
    }
    state.counters["median"] = median(samples) * 1000;
}

/// What one program cost while it idled: each figure once a round.
using IdleFigures = std::map<std::string, std::vector<double>>;

constexpr int idleRounds = 4;

/// The rounds of both programs, which take turns on one desktop, so that both meet the same load of the machine: the
/// share of a library's pages that a process is charged with falls as other programs map that library too. Null
/// when a program failed; measured once, for the first of the two benchmarks.
const std::map<Program, IdleFigures>* idleFigures() {
    static const std::optional<std::map<Program, IdleFigures>> figures =
        []() -> std::optional<std::map<Program, IdleFigures>> {
        Stage stage;
        std::map<Program, IdleFigures> measured;
        for (int round = 0; round < idleRounds; ++round) {
            // Either goes first as often, in case the machine grows busier or quieter over a pair.
            const bool isOursFirst = round % 2 == 0;
            for (const Program program : {isOursFirst ? Program::application : Program::baseline,
                                          isOursFirst ? Program::baseline : Program::application}) {
                ChildProcess& shown = stage.launch(program);
                if (!stage.watch().waitForIcon(Clock::now() + patience)) {
                    return std::nullopt;
                }
                std::this_thread::sleep_for(settling);
                const std::vector<int> family = processFamily(shown.identifier());
                const double before = processorSeconds(family);
                const Clock::time_point started = Clock::now();
                std::this_thread::sleep_for(idleSpan);
                IdleFigures& figures = measured[program];
                figures["CPU"].push_back(100 * (processorSeconds(family) - before) / secondsOf(Clock::now() - started));
                figures["PSS"].push_back(memoryMiB(family, "Pss"));
                figures["RSS"].push_back(memoryMiB(family, "Rss"));
                // What no other process shares, which the load of the machine leaves alone.
                figures["private"].push_back(memoryMiB(family, "Private_Clean") + memoryMiB(family, "Private_Dirty"));
                figures["processes"].push_back(static_cast<double>(family.size()));
                if (!Stage::end(shown)) {
                    return std::nullopt;
                }
            }
        }
        return measured;
    }();
    return figures ? &*figures : nullptr;
}

/// After the start has settled: the share of one processor taken over a span of idling, and the memory then, as the
/// medians of the rounds.
void idle(benchmark::State& state, Program program) {
    const auto* figures = idleFigures();
    for ([[maybe_unused]] const auto round : state) {
        if (figures == nullptr) {
            state.SkipWithError("A program did not show its icon or did not end well.");
            break;
        }
    }
    if (figures != nullptr) {
        for (const auto& [name, values] : figures->at(program)) {
            state.counters[name] = median(values);
        }
    }
}

/// From pressing the mouse button on the icon to the menu's window mapped, a second after the start.
void clickToMenu(benchmark::State& state, Program program) {
    Stage stage;
    ChildProcess& shown = stage.launch(program);
    const auto icon = stage.watch().waitForIcon(Clock::now() + patience);
    if (!icon) {
        state.SkipWithError("The icon did not appear in the tray.");
        return;
    }
    std::this_thread::sleep_for(1s);
    double slowest = 0;
    for ([[maybe_unused]] const auto round : state) {
        const Clock::time_point clicked = stage.watch().click(*icon);
        const auto opened = stage.watch().waitForMenu(*icon, clicked + patience);
        if (!opened) {
            state.SkipWithError("The menu did not open.");
            break;
        }
        const double took = secondsOf(*opened - clicked);
        slowest = std::max(slowest, took);
        state.SetIterationTime(took);
        if (!stage.watch().closeMenu(Clock::now() + patience)) {
            state.SkipWithError("The menu did not close.");
            break;
        }
    }
    state.counters["slowest"] = slowest * 1000;
    Stage::end(shown);
}

/// Each measure of the application, and then the same of the baseline.
void measureBoth(const std::string& name, void (*measure)(benchmark::State&, Program), int iterations,
                 const std::function<void(benchmark::internal::Benchmark&)>& timing) {
    for (const auto& [program, who] :
         {std::pair(Program::application, "ours"), std::pair(Program::baseline, "baseline")}) {
        timing(*benchmark::RegisterBenchmark((name + "/" + who).c_str(), measure, program)->Iterations(iterations));
    }
}

const bool registered = [] {
    const auto manualMilliseconds = [](benchmark::internal::Benchmark& run) {
        run.UseManualTime()->Unit(benchmark::kMillisecond);
    };
    // The median at most 1.5 times the baseline's.
    measureBoth("StartToStatusItem", startToStatusItem, 20, manualMilliseconds);
    // PSS at most twice the baseline's; under 0.2% of a processor.
    measureBoth("Idle", idle, 1,
                [](benchmark::internal::Benchmark& run) { run.UseRealTime()->Unit(benchmark::kSecond); });
    // Under 50 ms.
    measureBoth("ClickToMenu", clickToMenu, 20, manualMilliseconds);
    return true;
}();

} // namespace
} // namespace parvex::test
