#include "ParvexPro/windows/ShortcutEditor.h"
#include "ParvexPro/windows/tests/ShortcutsFixture.h"
#include "libs/foundation/Json.h"
#include "libs/foundation/PropertyList.h"
#include "tests/support/LinuxWording.h"

namespace parvex::windows {
namespace {

using Binding = KeyboardShortcutBinding;
using testing::ElementsAre;
using testing::HasSubstr;
using enum KeyboardShortcutAction;
using namespace platform::modifiers;

class Shortcuts : public ShortcutsFixture {
protected:
    [[nodiscard]] KeyboardShortcutController restarted() {
        return {defaults.standard(), notifications, workspace, desktop};
    }

    ShortcutEditor shortcutEditor{shortcuts, {files, folders.home, hotKeys}, dialogs, "/Applications"};
};

TEST(ShortcutActions, HaveDistinctNumbersAndDefaults) {
    std::set<std::uint32_t> numbers;
    std::set<std::string> defaults;
    for (const auto action : allCases<KeyboardShortcutAction>()) {
        numbers.insert(hotKeyID(action));
        defaults.insert(defaultBinding(action).displayString());
    }
    EXPECT_EQ(numbers.size(), 39U);
    EXPECT_EQ(defaults.size(), 39U);
    EXPECT_EQ(hotKeyID(windowRestore), 62U);
    EXPECT_EQ(hotKeyID(focusWindowCenter), 261U);
    EXPECT_EQ(title(focusWindowTopLeft), "Focus Top Left");
    EXPECT_EQ(title(focusApp2), "Focus App 2");
}

TEST(ShortcutBinding, ReadsInSymbolsAndInWords) {
    const std::vector<std::tuple<Binding, std::string, std::string>> cases{
        {defaultBinding(windowRestore), "⌃⌥⌫", "Control+Option+Delete"},
        {{76, shift | command, "\r"}, "⇧⌘↩", "Shift+Command+Keypad Enter"},
        {{111, control | shift, "\uF70F"}, "⌃⇧F12", "Control+Shift+F12"},
        {{105, control | shift, "\uF710"}, "⌃⇧F13", "Control+Shift+F13"},
        {{114, control | shift, "\uF727"}, "⌃⇧Key 114", "Control+Shift+Key 114"},
        {{122, control | shift, "x"}, "⌃⇧X", "Control+Shift+F1"},
        {{14, control | option, "é"}, "⌃⌥É", "Control+Option+É"},
        {{200, control | option, "\t"}, "⌃⌥⇥", "Control+Option+Tab"},
        {{200, control | option, "ab"}, "⌃⌥Key 200", "Control+Option+Key 200"},
        {{200, control | option, ""}, "", "Control+Option+Key 200"},
    };
    for (const auto& [binding, symbols, words] : cases) {
        EXPECT_EQ(binding.displayString(), symbols);
        EXPECT_EQ(binding.spokenText(), words);
    }
}

TEST_F(Shortcuts, AreSpokenAsThisDesktopsKeyboardsNameTheirKeys) {
    const test::ShippedEnglishTable words{*this};
    const std::vector<std::pair<Binding, std::string>> cases{
        {defaultBinding(windowRestore), "Control+Alt+Backspace"},
        {{117, control | command, "\uF728"}, "Control+Super+Delete"},
        {{76, shift | command, "\r"}, "Shift+Super+Keypad Enter"},
        {{36, controlOption, "\r"}, "Control+Alt+Return"},
    };
    for (const auto& [binding, spoken] : cases) {
        EXPECT_EQ(binding.spokenText(), spoken);
    }
}

TEST_F(Shortcuts, DamagedOnesFallBackToTheDefault) {
    EXPECT_TRUE(defaults.standard().storedValues().empty());
    Bytes oversized = json::encode(Binding{0, controlOption, "a"});
    oversized.resize(1025, ' ');
    const std::vector<Value> damaged{
        "text",
        Bytes{'{'},
        oversized,
        json::encode(Binding{0, control, "a"}),
        json::encode(Binding{0, controlOption | capsLock, "a"}),
        json::encode(Binding{0x10000, controlOption, "a"}),
        json::encode(Binding{0, controlOption, "\x01"}),
        json::encode(Binding{0, controlOption, "a\x7F"}),
        json::encode(Binding{0, controlOption, std::string(17, 'a')}),
    };
    for (const Value& value : damaged) {
        defaults.standard().set("keyboardShortcut.windowCenter", value);
        EXPECT_EQ(restarted().binding(windowCenter), defaultBinding(windowCenter));
    }
}

TEST_F(Shortcuts, DeleteAndEscapeSurviveARestart) {
    for (const Binding& binding : {Binding{51, control | command, "\x7F"}, Binding{53, controlOption, "\x1B"}}) {
        shortcuts.setBinding(binding, windowCenter);
        EXPECT_EQ(restarted().binding(windowCenter), binding);
    }
}

TEST_F(Shortcuts, FormerDefaultsAreReplacedAndWrittenBack) {
    shortcuts.setBinding({76, controlOption | command, "\r"}, Action::sleep);
    shortcuts.setBinding({3, controlOption | shift, "f"}, windowMaximize);
    EXPECT_EQ(restarted().binding(Action::sleep), defaultBinding(Action::sleep));
    EXPECT_EQ(defaults.standard().get<Bytes>("keyboardShortcut.sleep"), json::encode(defaultBinding(Action::sleep)));
    EXPECT_EQ(restarted().binding(windowMaximize).keyCode, 3U);
}

TEST_F(Shortcuts, AreUnavailableOnlyWhenNoKeyOfTheirsRegisters) {
    hotKeys.takenElsewhere = {{123, controlOption}, {36, controlOption}};
    shortcuts.resetBindingsToDefaults();
    EXPECT_THAT(shortcuts.unavailableActions(), ElementsAre(windowLeftHalf));
    hotKeys.deliversPresses = false;
    shortcuts.resetBindingsToDefaults();
    EXPECT_TRUE(shortcuts.unavailableActions().contains(windowMaximize));
    EXPECT_TRUE(hotKeys.registered.empty());
}

TEST_F(Shortcuts, KeysThatCameFreeAreTakenWhenTheDesktopTellsOrWhenAskedAgain) {
    hotKeys.takenElsewhere = {{123, controlOption}, {126, controlOption}};
    shortcuts.resetBindingsToDefaults();
    ASSERT_THAT(shortcuts.unavailableActions(), ElementsAre(windowLeftHalf, windowTopHalf));

    // The program that held the key needs a moment to let it go after the change that the desktop tells of.
    hotKeys.release({123, controlOption});
    scheduler.advance(0.9s);
    EXPECT_THAT(shortcuts.unavailableActions(), ElementsAre(windowLeftHalf, windowTopHalf));
    scheduler.advance(0.2s);
    EXPECT_THAT(shortcuts.unavailableActions(), ElementsAre(windowTopHalf));
    EXPECT_TRUE(press(windowLeftHalf));

    // Nobody told of this one, as when the other program went away: opening the window or the menu asks again.
    hotKeys.takenElsewhere.clear();
    globalShortcuts.retryUnavailable();
    EXPECT_TRUE(shortcuts.unavailableActions().empty());
    EXPECT_TRUE(press(windowTopHalf));
}

TEST_F(Shortcuts, AStreamOfDesktopChangesPutsTheRetryOffNoLongerThanASecond) {
    hotKeys.takenElsewhere = {{123, controlOption}};
    shortcuts.resetBindingsToDefaults();
    ASSERT_THAT(shortcuts.unavailableActions(), ElementsAre(windowLeftHalf));
    hotKeys.release({123, controlOption});
    {
        // Some other setting changes every 0.3 s, on and on.
        const platform::Timer stream = scheduler.every(0.3s, [this] { hotKeys.release({}); });
        scheduler.advance(1.1s);
        EXPECT_TRUE(shortcuts.unavailableActions().empty());
    }

    // The program lets its key go a moment after the second of two changes, when the first retry has passed.
    hotKeys.takenElsewhere = {{126, controlOption}};
    shortcuts.resetBindingsToDefaults();
    ASSERT_THAT(shortcuts.unavailableActions(), ElementsAre(windowTopHalf));
    scheduler.advance(5s);
    hotKeys.release({});
    scheduler.advance(0.5s);
    hotKeys.release({});
    scheduler.advance(0.7s);
    hotKeys.takenElsewhere.clear();
    scheduler.advance(1s);
    EXPECT_TRUE(shortcuts.unavailableActions().empty());
}

TEST_F(Shortcuts, AHandlerMayHaveTheKeysRebuilt) {
    onSleep = [this] { shortcuts.setBinding({1, controlOption, "s"}, Action::sleep); };
    EXPECT_TRUE(hotKeys.press(76, control | command));
    EXPECT_FALSE(hotKeys.press(76, control | command));
    EXPECT_TRUE(globalShortcuts.handleMenuTrackingKeyEvent({1, controlOption}));
}

TEST_F(Shortcuts, RunOnceInAnOpenMenuHoweverManyPathsSeeThem) {
    int runs = 0;
    onSleep = [&] { ++runs; };
    globalShortcuts.setMenuTracking(true);
    hotKeys.modifiersDown = control | command | capsLock;
    hotKeys.keysDown = {36};
    scheduler.advance(400ms);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(globalShortcuts.handleMenuTrackingKeyEvent({36, control | command}));
    EXPECT_FALSE(globalShortcuts.handleMenuTrackingKeyEvent({36, control}));
    globalShortcuts.setMenuTracking(false);
    press(Action::sleep);
    scheduler.advance(1s);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(closeMenuCount, 1);
    press(Action::sleep);
    EXPECT_EQ(runs, 2);
}

TEST_F(Shortcuts, WarnOfEachKindOfConflict) {
    const Value entry = Value::Object{
        {"enabled", true}, {"value", Value::Object{{"parameters", Value::Array{51, 20, shift | command | function}}}}};
    const Value root = Value::Object{{"AppleSymbolicHotKeys", Value::Object{{"28", entry}, {"29", "damaged"}}}};
    files.createFolders(folders.home / "Library/Preferences");
    files.writeAtomically(folders.home / "Library/Preferences/com.apple.symbolichotkeys.plist",
                          plist::write(root, plist::Format::binary));
    hotKeys.takenElsewhere = {{17, controlOption}};

    const std::vector<std::pair<Binding, std::string>> conflicts{
        {{76, controlOption, "\r"}, "already assigned to Maximize."},
        {{20, shift | command, "3"}, "used by macOS system shortcut."},
        {{21, shift | command, "4"}, "used by common macOS/app shortcut."},
        {{17, controlOption, "t"}, "used by another app or macOS."},
    };
    for (const auto& [binding, message] : conflicts) {
        shortcutEditor.assign(binding, windowCenter);
        EXPECT_THAT(dialogs.lastAlert().message, HasSubstr(message));
        EXPECT_EQ(shortcuts.binding(windowCenter), defaultBinding(windowCenter));
    }

    dialogs.alerts.clear();
    shortcutEditor.assign(defaultBinding(windowCenter), windowCenter);
    shortcutEditor.assign(defaultBinding(focusApp1), windowCenter);
    EXPECT_TRUE(dialogs.alerts.empty());
    EXPECT_EQ(shortcuts.binding(windowCenter), defaultBinding(focusApp1));
}

TEST_F(Shortcuts, AFocusSlotStartsRaisesAndHidesItsApplication) {
    EXPECT_FALSE(press(focusApp2));
    workspace.installed = {{"/Applications/Notes.app", "org.example.Notes"}};
    dialogs.willOpen({"/Applications/./Notes.app"});
    shortcutEditor.chooseFocusApp(2);
    EXPECT_EQ(restarted().appFocusTargetController().target(2),
              (AppFocusTarget{2, "Notes", "org.example.Notes", "/Applications/Notes.app"}));

    workspace.installed[0].path = "/Moved/Notes.app";
    press(focusApp2);
    workspace.installed.clear();
    press(focusApp2);
    ASSERT_EQ(workspace.launches.size(), 2U);
    EXPECT_EQ(workspace.launches[0].application, "/Moved/Notes.app");
    EXPECT_EQ(workspace.launches[1].application, "/Applications/Notes.app");

    workspace.running.push_back({editor, "org.example.Notes"});
    press(focusApp2);
    EXPECT_EQ(desktop.frontmostProcess, editor);
    press(focusApp2);
    EXPECT_TRUE(desktop.hiddenProcesses.contains(editor));
    shortcuts.appFocusTargetController().clearTarget(2);
    EXPECT_FALSE(press(focusApp2));
}

TEST_F(Shortcuts, StoredFocusTargetsKeepTheLastOfEachValidSlot) {
    const std::vector<AppFocusTarget> stored{{2, "Early"}, {6, "Outside"}, {2, "Late"}};
    defaults.standard().set("parvexPro.appFocusTargets.v1", json::encode(stored));
    EXPECT_EQ(restarted().appFocusTargetController().target(2), stored[2]);
    EXPECT_FALSE(restarted().appFocusTargetController().target(6));
}

} // namespace
} // namespace parvex::windows
