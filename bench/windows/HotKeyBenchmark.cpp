#include "libs/foundation/Text.h"
#include "platform/linux/core/KeyCodes.h"
#include "platform/linux/x11/WindowManager.h"
#include "platform/sim/SimulatedSystemLog.h"
#include "tests/desktop/PrivateDesktop.h"

#include <benchmark/benchmark.h>
#include <xcb/xtest.h>

namespace parvex::platform {
namespace {

constexpr KeyCode controlKey = 59;
constexpr KeyCode optionKey = 58;
constexpr std::uint32_t moveAndResizeByCorner = XCB_GRAVITY_NORTH_WEST | 0xF00 | WindowManager::sourceIsPager << 12;

struct Move {
    KeyCode arrow;
    Rect frame;
};

/// The right half and the top half, which differ in both place and size.
constexpr std::array<Move, 2> moves{{{124, {640, 0, 640, 800}}, {126, {0, 0, 1280, 400}}}};

/// The built application and one window on a private desktop.
class Stage {
public:
    Stage() {
        const test::ChildProcess& application = desktop_.launchApplication();
        desktop_.waitUntil("the launch", [&] { return text::contains(application.log(), "application did launch"); });
        desktop_.launchWindow("Document");
        window_ = manager_.describe(manager_.activeWindow()).value();
        const auto family = connection_->reply(xcb_query_tree_reply, xcb_query_tree(connection_->get(), window_.id));
        frameEvents_ = connection_->selectEvents(family->parent, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        sendKey(XCB_KEY_PRESS, controlKey);
        sendKey(XCB_KEY_PRESS, optionKey);
    }

    void pressShortcut(const Move& move) {
        sendKey(XCB_KEY_PRESS, move.arrow);
        sendKey(XCB_KEY_RELEASE, move.arrow);
    }

    void askWindowManager(const Move& move) {
        const auto word = [](double value) { return static_cast<std::uint32_t>(value); };
        manager_.request(window_.id, "_NET_MOVERESIZE_WINDOW",
                         {moveAndResizeByCorner, word(move.frame.x), word(move.frame.y),
                          word(move.frame.width - window_.frame.width + window_.size.width),
                          word(move.frame.height - window_.frame.height + window_.size.height)});
    }

    [[nodiscard]] bool waitForFrame(const Rect& frame) {
        return connection_->waitForEvent(
            [&](const xcb_generic_event_t& event) {
                const auto* change = eventAs<xcb_configure_notify_event_t>(event, XCB_CONFIGURE_NOTIFY);
                return change != nullptr &&
                       Rect{1.0 * change->x, 1.0 * change->y, 1.0 * change->width, 1.0 * change->height} == frame;
            },
            5s);
    }

private:
    void sendKey(std::uint8_t type, KeyCode key) {
        xcb_test_fake_input(connection_->get(), type, static_cast<std::uint8_t>(x11FromKeyCode(key).value()),
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    test::PrivateDesktop desktop_{{.tray = test::PrivateDesktop::Tray::absent}};
    SimulatedSystemLog log_;
    RunLoop runLoop_{log_};
    std::unique_ptr<X11Connection> connection_ = X11Connection::open(runLoop_, desktop_.environment()["DISPLAY"]);
    WindowManager manager_{*connection_};
    ManagedWindow window_;
    Subscription frameEvents_;
};

void moveWindow(benchmark::State& state, void (Stage::*start)(const Move&)) {
    Stage stage;
    std::size_t count = 0;
    for ([[maybe_unused]] const auto round : state) {
        const Move& move = moves[count++ % moves.size()];
        (stage.*start)(move);
        if (!stage.waitForFrame(move.frame)) {
            state.SkipWithError("The window did not get there.");
            break;
        }
    }
}

// At most twice the baseline, plus 5 ms.
BENCHMARK_CAPTURE(moveWindow, key, &Stage::pressShortcut)
    ->Name("KeyPressToWindowFrame/ours")
    ->Iterations(500)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moveWindow, request, &Stage::askWindowManager)
    ->Name("KeyPressToWindowFrame/baseline")
    ->Iterations(500)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace parvex::platform
