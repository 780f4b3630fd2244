#include "ParvexPro/input/KeyButtonRemappingFeatureController.h"
#include "ParvexPro/input/tests/InputFixture.h"
#include "libs/shared-core/Localization.h"
#include "tests/support/LinuxWording.h"

namespace parvex::input {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using Settings = KeyButtonRemappingSettings;
using Rule = KeyButtonRemappingRule;
using Trigger = KeyButtonRemappingTrigger;
using ModifierSet = KeyButtonRemappingModifierSet;
using enum platform::InputEvent::Type;

constexpr platform::KeyCode capsLock = 57;

Rule rule(Rule::Kind kind, Trigger trigger, std::uint8_t hold = ModifierSet::control) {
    return {.id = Uuid::random(), .kind = kind, .trigger = trigger, .output = {50, {2}}, .holdModifiers = {hold}};
}

class RemappingTest : public InputFixture {
protected:
    void enable(std::vector<Rule> rules) { store.save({true, std::move(rules)}); }

    /// What the applications got, as "down 59 40000": the key code and the flags.
    std::vector<std::string> typed() {
        std::vector<std::string> lines;
        for (const auto& event : events.takeDelivered()) {
            const char* name = event.type == keyUp ? "up" : event.isAutorepeat ? "repeat" : "down";
            const bool isKey = event.type == keyUp || event.type == keyDown;
            lines.push_back(isKey ? fmt::format("{} {} {:X}", name, event.keyCode, event.flags) : "other");
        }
        return lines;
    }

    KeyButtonRemappingFeatureController controller{services};
    const StoredSettings<Settings>& store = controller.store();
};

TEST_F(RemappingTest, ButtonsAndKeysSendTheirChordsAndOnlyTheyAreClaimed) {
    enable({rule(Rule::Kind::sendKeyOrShortcut, Trigger::mouseButton(2)),
            rule(Rule::Kind::sendKeyOrShortcut, Trigger::key(50)),
            rule(Rule::Kind::dualRole, Trigger::mouseButton(3))});
    EXPECT_THAT(events.claims(), ElementsAre(platform::TapClaims{.keys = {50}, .buttons = {2}}));

    events.send({.type = otherMouseDown, .mouseButtonNumber = 2});
    events.send({.type = otherMouseUp, .mouseButtonNumber = 2});
    events.send({.type = otherMouseDown, .mouseButtonNumber = 3});
    EXPECT_THAT(typed(), ElementsAre("down 50 40000", "up 50 40000", "other"));

    // The output is its own trigger: only the marker keeps this from going round for ever.
    events.pressKey(50);
    events.pressKey(50);
    events.releaseKey(50);
    events.pressKey(0);
    EXPECT_THAT(typed(), ElementsAre("down 50 40000", "repeat 50 40000", "up 50 40000", "down 0 0"));
}

TEST_F(RemappingTest, DualRoleKeyTapsOrHolds) {
    enable({rule(Rule::Kind::dualRole, Trigger::key(capsLock))});
    events.pressKey(capsLock);
    machine.scheduler.advance(499ms);
    events.releaseKey(capsLock);
    EXPECT_THAT(typed(), ElementsAre("down 53 0", "up 53 0"));

    events.pressKey(capsLock);
    machine.scheduler.advance(499ms);
    EXPECT_THAT(typed(), IsEmpty());
    machine.scheduler.advance(2ms);
    events.releaseKey(capsLock);
    EXPECT_THAT(typed(), ElementsAre("down 59 40000", "up 59 0"));

    events.pressKey(capsLock);
    events.pressKey(8);
    EXPECT_THAT(typed(), ElementsAre("down 59 40000", "down 8 0"));
}

TEST_F(RemappingTest, HyperFlagsAddUpAndAreReleasedAtQuit) {
    enable({rule(Rule::Kind::holdModifiers, Trigger::key(capsLock), ModifierSet::hyper)});
    events.disableTaps();
    events.pressKey(capsLock);
    EXPECT_THAT(typed(), ElementsAre("down 59 40000", "down 58 C0000", "down 56 E0000", "down 55 1E0000"));
    controller.stop();
    EXPECT_THAT(typed(), ElementsAre("up 55 E0000", "up 56 C0000", "up 58 40000", "up 59 0"));
    EXPECT_FALSE(thread.isRunning());
}

TEST_F(RemappingTest, TapIsInstalledOnlyWhileItCanDoSomething) {
    const Rule send = rule(Rule::Kind::sendKeyOrShortcut, Trigger::key(1));
    enable({rule(Rule::Kind::holdModifiers, Trigger::key(1), 0)});
    EXPECT_EQ(events.tapCount(), 0U);

    machine.permissions.revoke(platform::Permission::accessibility);
    enable({send});
    EXPECT_EQ(events.tapCount(), 0U);

    machine.permissions.grant(platform::Permission::accessibility);
    events.refusesTaps = true;
    controller.applySettings();
    EXPECT_FALSE(thread.isRunning());

    events.refusesTaps = false;
    machine.systemEvents.send(platform::SystemEvent::applicationDidActivate);
    controller.applySettings();
    EXPECT_EQ(events.tapCount(), 1U);

    events.pressKey(1);
    store.save({false, {send}});
    events.releaseKey(1);
    EXPECT_THAT(typed(), ElementsAre("down 50 40000", "up 50 40000", "up 1 0"));
    EXPECT_FALSE(thread.isRunning());
}

TEST_F(RemappingTest, MiddleButtonSwitchBecomesOneLastingRule) {
    storeJson(Settings::defaultsKey, R"({"middleButtonSendsControlGrave": true, "rules": []})");
    const Settings settings = store.load();
    ASSERT_EQ(settings.rules.size(), 1U);
    EXPECT_FALSE(settings.isEnabled);
    EXPECT_EQ(settings.rules[0].trigger.displayText(), "Middle Button");
    EXPECT_EQ(settings.rules[0].output.displayText(), "Control-`");
    EXPECT_EQ(store.load(), settings);
    EXPECT_EQ(machine.defaults.standard().changedKeys.size(), 1U);
}

TEST_F(RemappingTest, StoredRulesAreNormalizedAndDamagedOnesGiveTheDefaults) {
    const auto load = [&](std::string_view kind, std::string_view rest) {
        const std::string text = fmt::format(R"({{"id": "0A000000-0000-4000-8000-000000000000", "isEnabled": true,
            "kind": "{}", "trigger": {{"kind": "mouseButton", "keyCode": 4}},
            "output": {{"keyCode": 300, "modifiers": 9}}, {}}})",
                                             kind, rest);
        storeJson(
            Settings::defaultsKey,
            fmt::format(R"({{"isEnabled": true, "middleButtonSendsControlGrave": 1, "rules": [{0}, {0}]}})", text));
        return store.load();
    };
    const std::string tapOutput = R"("tapOutput": {"keyCode": 53, "modifiers": 0}, )";
    const Settings settings = load("dualRole", tapOutput + R"("holdModifiers": 130)");
    ASSERT_EQ(settings.rules.size(), 2U);
    EXPECT_EQ(settings.rules[0].id.bytes[0], 0x0A);
    EXPECT_NE(settings.rules[1].id, settings.rules[0].id);
    EXPECT_EQ(settings.rules[0].trigger, Trigger::mouseButton(2));
    EXPECT_EQ(settings.rules[0].output.displayText(), "Command-Shift-Key Code 255");
    store.save(settings);
    EXPECT_EQ(store.load(), settings);

    EXPECT_EQ(load("other", tapOutput + R"("holdModifiers": 2)"), Settings{});
    EXPECT_EQ(load("dualRole", tapOutput + R"("holdModifiers": 256)"), Settings{});
    EXPECT_EQ(load("dualRole", R"("holdModifiers": 2)"), Settings{});
}

TEST(RemappingTextsTest, NameKeysAndButtons) {
    EXPECT_EQ((KeyButtonRemappingChord{0, {15}}.displayText()), "Hyper-A");
    EXPECT_EQ((KeyButtonRemappingChord{42, {6}}.displayText()), "Control-Option-\\");
    EXPECT_EQ(keyDisplayName(54), "Key Code 54");
    EXPECT_EQ(Trigger::mouseButton(5).displayText(), "Mouse Button 6");
    EXPECT_EQ(Trigger{}.displayText(), "Press a key");
}

TEST_F(RemappingTest, KeysReadAsThisDesktopsKeyboardsNameThem) {
    const test::ShippedEnglishTable words{machine};
    const std::vector<std::pair<platform::KeyCode, std::string>> names{
        {51, "Backspace"}, {117, "Delete"}, {114, "Insert"}, {71, "Num Lock"},  {76, "Keypad Enter"},
        {36, "Return"},    {55, "Super"},   {58, "Alt"},     {61, "Right Alt"}, {53, "Escape"},
    };
    for (const auto& [keyCode, name] : names) {
        EXPECT_EQ(keyDisplayName(keyCode), name) << keyCode;
    }
    EXPECT_EQ((KeyButtonRemappingChord{51, {ModifierSet::control | ModifierSet::option}}.displayText()),
              "Control-Alt-Backspace");
    // The other texts that share those words keep them.
    EXPECT_EQ(localizedString("Help"), "Help");
    EXPECT_EQ(localizedString("Clear"), "Clear");
}

} // namespace
} // namespace parvex::input
