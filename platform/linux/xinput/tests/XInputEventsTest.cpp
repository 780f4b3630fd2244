#include "platform/linux/xinput/XInputEvents.h"

#include "platform/linux/core/KeyCodes.h"
#include "tests/desktop/PrivateDesktop.h"
#include "tests/desktop/input/Bystander.h"
#include "tests/desktop/input/InputRig.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <future>

#include <gmock/gmock.h>
#include <linux/input-event-codes.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace parvex::platform {
namespace {

using namespace test;
using enum InputEvent::Type;
using Strokes = Bystander::Strokes;

constexpr unsigned control = XCB_MOD_MASK_CONTROL;
constexpr unsigned shift = XCB_MOD_MASK_SHIFT;
constexpr int sideButton = 8;

KeyCode codeOf(std::uint32_t key) {
    return keyCodeFromEvdev(key).value();
}

class XInputEventsTest : public testing::Test {
protected:
    using Handler = std::function<TapVerdict(InputEvent&)>;

    void install(TapClaims claims, Handler handler) {
        tap = events.makeTap({
            .types = {keyDown, keyUp, flagsChanged, otherMouseDown, otherMouseUp, scrollWheel},
            .claims = std::move(claims),
            .thread = &thread,
            .onEvent = std::move(handler),
            .onDisabled = [this](EventTap&) { wasDisabled = true; },
        });
        ASSERT_TRUE(tap);
        waitForServer();
    }

    /// A posted key arrives after all that was asked for before it.
    void waitForServer() {
        post(keyDown, KEY_F12);
        post(keyUp, KEY_F12);
        ASSERT_EQ(other.take(2), (Strokes{down(KEY_F12), up(KEY_F12)}));
    }

    void post(InputEvent::Type type, std::uint32_t key, ModifierFlags flags = 0) {
        events.post({.type = type, .keyCode = codeOf(key), .flags = flags});
    }

    /// Caps Lock and the side button become that chord.
    void remapTo(std::uint32_t key, ModifierFlags flags = 0) {
        const TapClaims claims{.keys = {codeOf(KEY_CAPSLOCK)}, .buttons = {3}};
        install(claims, [=, this](const InputEvent& event) {
            if (!claims.covers(event)) {
                return TapVerdict::pass;
            }
            const bool isDown =
                event.type == flagsChanged ? events.isKeyDown(event.keyCode) : event.type == otherMouseDown;
            post(isDown ? keyDown : keyUp, key, flags);
            return TapVerdict::drop;
        });
    }

    /// A test device hears nothing more from its socket once it was switched off, but XTest can speak through it.
    void strikeThrough(const std::string& device, int pressType, std::uint8_t number) {
        X11Connection& connection = other.connection();
        const auto id = static_cast<std::uint8_t>(std::stoi(rig.xinput({"list", "--id-only", device})));
        const int press = connection.extension(xcb_input_id).value().first_event + pressType;
        for (const int type : {press, press + 1}) {
            xcb_test_fake_input(connection.get(), static_cast<std::uint8_t>(type), number, XCB_CURRENT_TIME, XCB_NONE,
                                0, 0, id);
        }
        connection.flush();
    }

    void expectStrokes(const Strokes& expected) { EXPECT_EQ(other.take(expected.size()), expected); }
    void waitForGrab(std::string_view device) {
        ASSERT_TRUE(waitUntil([&] { return rig.isGrabbed(device); }));
    }

    void expectAllLetGo() {
        EXPECT_TRUE(waitUntil([&] { return !rig.isGrabbed() && !other.isAnythingDown(); }));
        EXPECT_EQ(other.take(), Strokes{});
    }

    InputRig rig;
    Bystander other{rig.display()};
    ScopedEnvironment environment{{{"DISPLAY", rig.display()}}};
    SimulatedSystemLog log;
    RunLoop mainLoop{log};
    XInputEvents events{mainLoop, log, {.path = PrivateDesktop::builtBundle()}};
    ThreadQueue thread{"handlers", log};
    std::atomic<bool> wasDisabled = false;
    std::unique_ptr<EventTap> tap;
};

TEST_F(XInputEventsTest, ABurstOfTypingKeepsEveryKeyAndItsOrder) {
    remapTo(KEY_ESC);
    for (int round = 0; round < 3; ++round) {
        Strokes expected;
        for (int count = 0; count < 30; ++count) {
            for (const int key : {KEY_A, KEY_CAPSLOCK, KEY_B, KEY_PLAYPAUSE}) {
                rig.keyboard.type(key);
                const int seen = key == KEY_CAPSLOCK ? KEY_ESC : key;
                expected.insert(expected.end(), {down(seen), up(seen)});
            }
        }
        expectStrokes(expected);
        expectAllLetGo();
    }
}

TEST_F(XInputEventsTest, KeysThatOverlapARemappedOneGoUpAgainAndGetNoneOfItsModifiers) {
    remapTo(KEY_C, modifiers::control);
    rig.keyboard.press(KEY_LEFTSHIFT);
    rig.keyboard.press(KEY_CAPSLOCK);
    rig.keyboard.release(KEY_LEFTSHIFT);
    rig.keyboard.press(KEY_B);
    rig.keyboard.release(KEY_CAPSLOCK);
    expectStrokes({down(KEY_LEFTSHIFT), down(KEY_LEFTCTRL, shift), down(KEY_C, shift | control), up(KEY_LEFTSHIFT),
                   up(KEY_LEFTCTRL), down(KEY_B), up(KEY_C)});
    const int repeatsBefore = other.repeatCount();
    EXPECT_TRUE(waitUntil([&] { return other.repeatCount() > repeatsBefore; }));
    rig.keyboard.release(KEY_B);
    expectStrokes({up(KEY_B)});
    expectAllLetGo();

    // A modifier that a finger holds outlasts the chord that shares it.
    rig.keyboard.press(KEY_LEFTCTRL);
    rig.keyboard.type(KEY_CAPSLOCK);
    rig.keyboard.type(KEY_V);
    rig.keyboard.release(KEY_LEFTCTRL);
    expectStrokes(
        {down(KEY_LEFTCTRL), down(KEY_C, control), up(KEY_C), down(KEY_V, control), up(KEY_V), up(KEY_LEFTCTRL)});
    expectAllLetGo();
}

TEST_F(XInputEventsTest, WhileAClaimedKeyIsDownPostedKeysGoAheadOfEveryDevice) {
    install({.keys = {codeOf(KEY_CAPSLOCK)}}, [this](const InputEvent& event) {
        if (event.type == keyDown || event.type == otherMouseDown) {
            post(keyDown, KEY_LEFTCTRL, modifiers::control);
        } else if (event.type == keyUp || event.type == otherMouseUp) {
            post(keyUp, KEY_LEFTCTRL);
        }
        return TapVerdict::drop; // which counts only for what is claimed
    });
    rig.keyboard.press(KEY_CAPSLOCK);
    waitForGrab("germanKeyboard");
    waitForServer();
    rig.germanKeyboard.type(KEY_A);
    expectStrokes({down(KEY_LEFTCTRL), down(KEY_A, control), up(KEY_LEFTCTRL), up(KEY_A)});
    rig.mouseA.click(2);
    expectStrokes({down(KEY_LEFTCTRL), buttonDown(2, control), up(KEY_LEFTCTRL), buttonUp(2)});
    rig.keyboard.release(KEY_CAPSLOCK);
    expectAllLetGo();
}

TEST_F(XInputEventsTest, KeysThatArePassedOnKeepTheirKeyboardsLayout) {
    remapTo(KEY_ESC);
    rig.germanKeyboard.type(KEY_Y);
    expectStrokes({down(KEY_Y), up(KEY_Y)});
    ASSERT_EQ(other.symbolOf(KEY_Y), 'z');
    for (auto [keyboard, symbol] : {std::pair(&rig.germanKeyboard, 'z'), std::pair(&rig.keyboard, 'y')}) {
        keyboard->type(KEY_CAPSLOCK);
        keyboard->type(KEY_Y);
        expectStrokes({down(KEY_ESC), up(KEY_ESC), down(KEY_Y), up(KEY_Y)});
        EXPECT_EQ(other.symbolOf(KEY_Y), symbol);
        expectAllLetGo();
    }
}

TEST_F(XInputEventsTest, AMouseMovesAndClicksWhileItsRemappedButtonIsDown) {
    rig.xinput({"set-prop", "mouseA", "Device Accel Profile", "-1"});
    remapTo(KEY_C, modifiers::control);
    rig.mouseA.move(-200, 0);
    rig.mouseA.sync();
    const int start = other.pointerX();
    rig.mouseA.pressButton(sideButton);
    rig.mouseA.sync();
    for (int count = 0; count < 40; ++count) {
        rig.mouseA.move(1.5, 0);
    }
    rig.mouseA.scrollDown(1);
    rig.mouseA.click(1);
    expectStrokes({down(KEY_LEFTCTRL), down(KEY_C, control), buttonDown(1, control), buttonUp(1)});
    EXPECT_EQ(other.pointerX(), start + 60);
    rig.mouseA.releaseButton(sideButton);
    expectStrokes({up(KEY_C), up(KEY_LEFTCTRL)});
    EXPECT_EQ(other.takeNotches(), 1);
    expectAllLetGo();
    rig.mouseA.move(10, 0);
    rig.mouseA.sync();
    EXPECT_EQ(other.pointerX(), start + 70);
}

TEST_F(XInputEventsTest, OnlyAWheelThatIsSlowedIsGrabbedAndNoNotchCountsTwice) {
    std::atomic<double> factor = 2.5;
    install({.scrolling = true}, [&](InputEvent& event) {
        event.vertical.fixedPointDelta *= factor;
        return TapVerdict::pass;
    });
    for (int count = 0; count < 8; ++count) {
        rig.mouseA.scrollDown(-0.25);
    }
    EXPECT_EQ(other.takeNotches(-5), -5);
    EXPECT_FALSE(rig.isGrabbed());

    factor = 0.5;
    rig.mouseA.pressButton(1);
    rig.mouseA.scrollDown(1);
    waitForGrab("mouseA");
    for (int count = 0; count < 5; ++count) {
        rig.mouseA.scrollDown(1);
    }
    rig.mouseA.releaseButton(1);
    expectStrokes({buttonDown(1), buttonUp(1)});
    EXPECT_EQ(other.takeNotches(), 3);
    EXPECT_FALSE(rig.isGrabbed("mouseB"));

    expectAllLetGo();
}

TEST_F(XInputEventsTest, AGrabbedMouseThatWasSwitchedOffComesBackAsItWas) {
    install({.scrolling = true}, [](const InputEvent&) { return TapVerdict::drop; });
    rig.mouseA.scrollDown(1);
    waitForGrab("mouseA");
    rig.mouseA.pressButton(1);
    expectStrokes({buttonDown(1)});
    rig.xinput({"disable", "mouseA"});
    expectStrokes({buttonUp(1)});
    tap->setClaims({});
    waitForServer();
    rig.xinput({"enable", "mouseA"});
    waitForServer();
    strikeThrough("mouseA", XCB_INPUT_DEVICE_BUTTON_PRESS, 3);
    expectStrokes({buttonDown(3), buttonUp(3)});
    expectAllLetGo();
}

TEST_F(XInputEventsTest, AKeyboardThatGoesAwayLetsGoAndIsRemappedAgainWhenItReturns) {
    remapTo(KEY_LEFTCTRL);
    rig.keyboard.press(KEY_CAPSLOCK);
    expectStrokes({down(KEY_LEFTCTRL)});
    rig.xinput({"disable", "keyboard"});
    expectStrokes({up(KEY_LEFTCTRL)});
    rig.xinput({"enable", "keyboard"});
    expectAllLetGo();
    waitForServer();
    strikeThrough("keyboard", XCB_INPUT_DEVICE_KEY_PRESS, KEY_CAPSLOCK + 8);
    expectStrokes({down(KEY_LEFTCTRL), up(KEY_LEFTCTRL)});
    expectAllLetGo();
}

TEST_F(XInputEventsTest, AHandlerThatHangsIsPassedBy) {
    std::promise<void> mayReturn;
    install({.everyKey = true}, [hang = mayReturn.get_future().share()](const InputEvent&) {
        hang.wait();
        return TapVerdict::drop;
    });
    rig.keyboard.type(KEY_A);
    rig.keyboard.type(KEY_B);
    expectStrokes({down(KEY_A), up(KEY_A), down(KEY_B), up(KEY_B)});
    mayReturn.set_value();
    EXPECT_TRUE(waitUntil([&] { return wasDisabled.load(); }));
}

TEST_F(XInputEventsTest, TheNewestTapRecordsOnTheMainThreadAndNothingIsGrabbedAfterTheLast) {
    remapTo(KEY_ESC);
    std::optional<InputEvent> recorded;
    auto recorder = events.makeTap({
        .types = {keyDown},
        .claims = {.everyKey = true},
        .onEvent =
            [&](const InputEvent& event) {
                recorded = event;
                return TapVerdict::drop;
            },
    });
    waitForServer();
    rig.keyboard.press(KEY_RIGHTSHIFT);
    rig.keyboard.press(KEY_K);
    ASSERT_TRUE(waitUntil([&] {
        mainLoop.dispatch();
        return recorded.has_value();
    }));
    EXPECT_EQ(std::pair(recorded->keyCode, recorded->flags), std::pair(codeOf(KEY_K), modifiers::shift));

    recorder.reset();
    tap.reset();
    rig.keyboard.release(KEY_K);
    rig.keyboard.release(KEY_RIGHTSHIFT);
    expectStrokes({down(KEY_RIGHTSHIFT), up(KEY_RIGHTSHIFT)});
    expectAllLetGo();

    rig.keyboard.press(KEY_CAPSLOCK);
    expectStrokes({down(KEY_CAPSLOCK)});
    rig.mouseA.pressButton(sideButton);
    expectStrokes({buttonDown(sideButton, XCB_MOD_MASK_LOCK)});
    EXPECT_FALSE(rig.isGrabbed());
}

} // namespace
} // namespace parvex::platform
