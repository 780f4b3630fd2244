#include "ParvexPro/input/DeviceProfiles.h"
#include "ParvexPro/input/KeyButtonRemappingSettings.h"
#include "libs/foundation/Json.h"
#include "libs/foundation/PropertyList.h"
#include "libs/foundation/Text.h"
#include "platform/linux/core/KeyCodes.h"
#include "tests/desktop/PrivateDesktop.h"
#include "tests/desktop/input/Bystander.h"
#include "tests/desktop/input/InputRig.h"

#include <csignal>
#include <fstream>

#include <gmock/gmock.h>
#include <linux/input-event-codes.h>

namespace parvex::test {
namespace {

using namespace input;
using Rule = KeyButtonRemappingRule;
using Modifiers = KeyButtonRemappingModifierSet;
using Strokes = Bystander::Strokes;

constexpr unsigned control = XCB_MOD_MASK_CONTROL;
constexpr int backButton = 8;
constexpr int forwardButton = 9;

platform::KeyCode codeOf(std::uint32_t key) {
    return platform::keyCodeFromEvdev(key).value();
}

Rule buttonRule(platform::MouseButtonNumber button, KeyButtonRemappingChord output) {
    return {.id = Uuid::random(), .trigger = KeyButtonRemappingTrigger::mouseButton(button), .output = output};
}

/// Caps Lock is Escape or Control; the side buttons are Ctrl+C and the shortcut that puts a window on the left.
KeyButtonRemappingSettings remapping() {
    const Rule capsLock{
        .id = Uuid::random(),
        .kind = Rule::Kind::dualRole,
        .trigger = KeyButtonRemappingTrigger::key(codeOf(KEY_CAPSLOCK)),
    };
    return {true,
            {capsLock, buttonRule(3, {codeOf(KEY_C), {Modifiers::control}}),
             buttonRule(4, {codeOf(KEY_LEFT), {Modifiers::control | Modifiers::option}})}};
}

std::string identifierOf(std::string_view mouse) {
    return fmt::format("vendor:unknown|product:unknown|name:{}", mouse);
}

class MouseAndKeyboardTest : public testing::Test {
protected:
    template <class... Settings>
    ChildProcess& start(const Settings&... settings) {
        const Path file = desktop.home() / ".config/parvex/com.vellomarco.ParvexPro.plist";
        const Value defaults = Value::Object{{"parvexPro.didRunFirstLaunchPermissionsSetup", true},
                                             {std::string(Settings::defaultsKey), json::encode(settings)}...};
        std::ofstream(file) << asText(plist::write(defaults, plist::Format::xml));

        ChildProcess& application = desktop.launchApplication();
        desktop.waitUntil("the launch", [&] { return text::contains(application.log(), "application did launch"); });
        return application;
    }

    /// The grabs are made on another thread, some time after the launch.
    void waitForRemapping() {
        desktop.waitUntil("the remapping", [&] {
            rig.mouseB.click(backButton);
            Strokes strokes = other.take(2);
            const bool isRemapped = strokes.front() != buttonDown(backButton);
            if (isRemapped && strokes.size() < 4) {
                other.take(4 - strokes.size());
            }
            return isRemapped;
        });
    }

    void expectStrokes(const Strokes& expected) { EXPECT_EQ(other.take(expected.size()), expected); }

    int distanceOfMove(TestDevice& mouse) {
        const int start = other.pointerX();
        mouse.move(20, 0);
        mouse.sync();
        return other.pointerX() - start;
    }

    InputRig rig;
    PrivateDesktop desktop{{.display = rig.display()}};
    Bystander other{rig.display()};
};

TEST_F(MouseAndKeyboardTest, ADualRoleKeyTapsAndHoldsAndASideButtonSendsAChord) {
    start(remapping());
    waitForRemapping();

    rig.keyboard.type(KEY_CAPSLOCK);
    rig.keyboard.type(KEY_A);
    expectStrokes({down(KEY_ESC), up(KEY_ESC), down(KEY_A), up(KEY_A)});

    rig.keyboard.press(KEY_CAPSLOCK);
    rig.keyboard.type(KEY_A);
    rig.keyboard.release(KEY_CAPSLOCK);
    expectStrokes({down(KEY_LEFTCTRL), down(KEY_A, control), up(KEY_A), up(KEY_LEFTCTRL)});

    rig.keyboard.press(KEY_CAPSLOCK);
    expectStrokes({down(KEY_LEFTCTRL)});
    rig.keyboard.release(KEY_CAPSLOCK);
    expectStrokes({up(KEY_LEFTCTRL)});

    rig.mouseA.click(backButton);
    expectStrokes({down(KEY_LEFTCTRL), down(KEY_C, control), up(KEY_C), up(KEY_LEFTCTRL)});

    desktop.waitUntil("the keyboards to be let go", [&] { return !rig.isGrabbed(); });
    rig.keyboard.type(KEY_B);
    expectStrokes({down(KEY_B), up(KEY_B)});
}

TEST_F(MouseAndKeyboardTest, ARemappedButtonFiresOneOfOurOwnShortcuts) {
    start(remapping());
    waitForRemapping();
    desktop.launchWindow("Document");
    const double panel = desktop.frameOf("panel").height;
    rig.mouseA.click(forwardButton);
    desktop.waitForFrame("Document", {0, panel, 640, 800 - panel});
    desktop.waitUntil("all to be let go", [&] { return !other.isAnythingDown(); });
}

TEST_F(MouseAndKeyboardTest, NoKeyStaysDownHoweverTheApplicationEnds) {
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        ChildProcess& application = start(remapping());
        waitForRemapping();
        rig.keyboard.press(KEY_CAPSLOCK);
        rig.keyboard.press(KEY_A);
        expectStrokes({down(KEY_LEFTCTRL), down(KEY_A, control)});
        rig.mouseA.pressButton(backButton);
        rig.mouseA.pressButton(1);
        expectStrokes({down(KEY_C, control), buttonDown(1, control)});

        application.signal(signal);
        application.wait();
        desktop.waitUntil("the devices to come back", [&] { return !rig.isGrabbed(); });
        for (const int key : {KEY_A, KEY_CAPSLOCK}) {
            rig.keyboard.release(key);
        }
        for (const int button : {1, backButton}) {
            rig.mouseA.releaseButton(button);
        }
        rig.keyboard.sync();
        rig.mouseA.sync();
        desktop.waitUntil("all to be let go", [&] { return !other.isAnythingDown(); });
        other.take();

        rig.keyboard.type(KEY_A);
        expectStrokes({down(KEY_A), up(KEY_A)});
        rig.mouseA.click(backButton);
        expectStrokes({buttonDown(backButton), buttonUp(backButton)});
    }
}

TEST_F(MouseAndKeyboardTest, TwoMiceMoveAndScrollByTheirOwnProfilesUntilQuit) {
    const auto properties = [&] { return rig.xinput({"list-props", "mouseA", "mouseB"}); };
    const std::string before = properties();
    ChildProcess& application = start(
        PointerSettings{true,
                        {{identifierOf("mouseA"), {.sensitivity = 0.5, .disableAcceleration = true}},
                         {identifierOf("mouseB"), {.sensitivity = 0, .disableAcceleration = true}}}},
        ScrollSettings{
            true, {{identifierOf("mouseA"), {.acceleration = 3}}, {identifierOf("mouseB"), {.acceleration = 0.5}}}},
        remapping());
    waitForRemapping();
    EXPECT_NEAR(distanceOfMove(rig.mouseA), 20 * 400 / 77.42, 1);
    EXPECT_NEAR(distanceOfMove(rig.mouseB), 20 * 400 / 1200.0, 1);

    rig.mouseA.scrollDown(2);
    EXPECT_EQ(other.takeNotches(6), 6);
    rig.mouseB.scrollDown(1);
    desktop.waitUntil("the slow mouse to be held", [&] { return rig.isGrabbed("mouseB"); });
    const int start = other.pointerX();
    rig.mouseB.scrollDown(3);
    rig.mouseB.move(60, 0);
    rig.mouseB.click(1);
    expectStrokes({buttonDown(1), buttonUp(1)});
    EXPECT_EQ(other.takeNotches(), 2);
    EXPECT_NEAR(other.pointerX() - start, 20, 1);

    application.signal(SIGTERM);
    EXPECT_EQ(application.wait(), 0);
    EXPECT_EQ(properties(), before);
    EXPECT_FALSE(rig.isGrabbed());
    rig.mouseA.scrollDown(1);
    EXPECT_EQ(other.takeNotches(1), 1);
}

} // namespace
} // namespace parvex::test
