#include "ParvexPro/input/ui/InputFeature.h"

#include "ParvexPro/input/tests/InputFixture.h"
#include "ParvexPro/ui-kit/Controls.h"
#include "tests/support/ui/RecordingShell.h"
#include "tests/support/ui/Widgets.h"

#include <QApplication>
#include <QKeyEvent>

namespace parvex::input {
namespace {

using test::click;
using test::find;
using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using Rule = KeyButtonRemappingRule;
using Trigger = KeyButtonRemappingTrigger;

constexpr auto accessibility = platform::Permission::accessibility;

class InputFeatureTest : public InputFixture {
protected:
    InputFeatureTest() {
        shell.feature = &feature;
        feature.start();
    }

    QWidget& open(std::string_view row, std::string_view title) {
        test::trigger(*menu, row);
        machine.scheduler.runUntilIdle();
        test::settle();
        return *test::visibleWindow(title);
    }

    QWidget& openPointerWindow() { return open("Pointer Settings...", "Mouse Sensitivity & Acceleration"); }
    QWidget& openRemappingWindow() { return open("Remapping Settings...", "Key & Button Remapping"); }

    static void enter(QWidget& window, std::string_view field, std::string_view text) {
        test::type(find<ui::NumberField>(window, field), text);
        test::press(find<ui::NumberField>(window, field), Qt::Key_Return);
    }

    template <class Settings>
    Settings stored() {
        return StoredSettings<Settings>(services.defaults, services.notifications).load();
    }

    Rule firstRule() { return stored<KeyButtonRemappingSettings>().rules.at(0); }

    template <class Control>
    Control& part(QWidget& window, const std::string& name) {
        test::settle();
        return *window.findChild<Control*>(QString::fromStdString(firstRule().id.text() + ":" + name));
    }

    test::RecordingShell shell{machine};
    InputFeature feature{machine.services(), shell};
    std::unique_ptr<QMenu> menu = test::buildMenu(feature);
};

TEST_F(InputFeatureTest, MenuSwitchesTheFeaturesAndRemappingAsksForTrust) {
    machine.permissions.revoke(accessibility);
    for (const auto* row :
         {"Mouse Sensitivity & Acceleration", "Scroll Speed & Acceleration", "Key & Button Remapping"}) {
        test::trigger(*menu, row);
    }
    machine.scheduler.advance(1s);
    EXPECT_TRUE(stored<PointerSettings>().isEnabled);
    EXPECT_TRUE(stored<ScrollSettings>().isEnabled);
    EXPECT_TRUE(test::menuAction(*menu, "Key & Button Remapping").isChecked());
    EXPECT_FALSE(test::menuAction(*menu, "Scroll Speed & Acceleration").isChecked());
    EXPECT_EQ(shell.accessibilityRequestCount, 1);
    test::snapshot(test::submenu(*menu, "Mouse & Keyboard"), "input-menu");

    feature.stop();
    EXPECT_EQ(events.tapCount(), 0U);
}

TEST_F(InputFeatureTest, PointerWindowFollowsTheMouseUntilOneIsPicked) {
    const auto pad = devices.plugIn(trackpad);
    const auto office = devices.plugIn(officeMouse);
    const auto travel = devices.plugIn(travelMouse);
    QWidget& window = openPointerWindow();
    auto& popUp = find<QComboBox>(window, "Device");
    EXPECT_EQ(popUp.currentText(), "Office Mouse");
    test::snapshot(window, "input-pointer");
    move(travel);
    move(pad);
    EXPECT_EQ(popUp.currentText(), "travel mouse");

    test::choose(popUp, "Built-in Trackpad");
    move(office);
    EXPECT_EQ(stored<PointerSettings>(), PointerSettings{});
    enter(window, "Sensitivity", "1.5");
    click(window, "Disable pointer acceleration");
    EXPECT_EQ(stored<PointerSettings>(), (PointerSettings{false, {{idOf(trackpad), {1, 0.6875, true}}}}));
    EXPECT_FALSE(find<ui::Slider>(window, "Acceleration").isEnabled());

    openPointerWindow();
    EXPECT_EQ(popUp.currentText(), "Office Mouse");
    click(window, "Done");
    EXPECT_EQ(events.tapCount(), 0U);
    EXPECT_FALSE(devices.isWatchingDevices());
}

TEST_F(InputFeatureTest, PointerWindowWithoutDevicesOrTrustSaysSo) {
    machine.permissions.revoke(accessibility);
    events.refusesTaps = true;
    QWidget& window = openPointerWindow();
    EXPECT_THAT(test::visibleTexts(window),
                IsSupersetOf({"Needed", "Move a mouse or trackpad, then click Refresh to detect it."}));
    EXPECT_FALSE(find<ui::Slider>(window, "Sensitivity").isEnabled());
    test::snapshot(window, "input-pointer-empty");

    machine.permissions.grantsOnRequest = true;
    events.refusesTaps = false;
    click(window, "Grant Access");
    click(window, "Open Settings");
    EXPECT_EQ(machine.permissions.requests.size(), 1U);
    EXPECT_EQ(machine.workspace.openedUrls.size(), 2U);
    EXPECT_EQ(events.tapCount(), 1U);

    // Where no settings hold the permission, a granted one has no button, as in the permissions window.
    machine.workspace.opens = [](const Url&) { return false; };
    click(window, "Done");
    EXPECT_THAT(test::visibleTexts(openPointerWindow()),
                testing::AllOf(testing::Contains("Granted"), testing::Not(testing::Contains("Open Settings"))));
}

TEST_F(InputFeatureTest, ScrollWindowStoresProfilesAndRestoringErasesThem) {
    devices.plugIn(officeMouse);
    QWidget& window = open("Scroll Settings...", "Scroll Speed & Acceleration");
    click(window, "Adjust scroll speed and acceleration");
    enter(window, "Scroll Speed", "200");
    test::drag(find<ui::Slider>(window, "Scroll Acceleration"), 2.5);
    test::snapshot(window, "input-scroll");

    click(window, "Restore System Defaults");
    EXPECT_EQ(stored<ScrollSettings>(), (ScrollSettings{true, {{idOf(officeMouse), {128, 2.5, false}}}}));
    machine.dialogs.willPress("Restore Defaults");
    click(window, "Restore System Defaults");
    EXPECT_EQ(stored<ScrollSettings>(), ScrollSettings{});
    EXPECT_EQ(find<ui::Slider>(window, "Scroll Acceleration").realValue(), 1);
}

TEST_F(InputFeatureTest, ScrollWindowReloadsOnlyForAnotherDeviceInUse) {
    const auto office = devices.plugIn(officeMouse);
    const auto travel = devices.plugIn(travelMouse);
    StoredSettings<ScrollSettings>(services.defaults, services.notifications).save({.isEnabled = true});
    QWidget& window = open("Scroll Settings...", "Scroll Speed & Acceleration");
    auto& popUp = find<QComboBox>(window, "Device");
    auto& enabled = find<QCheckBox>(window, "Adjust scroll speed and acceleration");
    ASSERT_EQ(popUp.currentText(), "Office Mouse");
    // Stored behind the window's back, so that only a reload shows it.
    storeJson(ScrollSettings::defaultsKey, R"({"isEnabled": false})");

    const auto scroll = [&](platform::SenderID sender) {
        events.send({.type = platform::InputEvent::Type::scrollWheel, .vertical = {1, 10, 1}, .senderID = sender});
        machine.scheduler.runUntilIdle();
        test::settle();
    };
    scroll(office);
    EXPECT_TRUE(enabled.isChecked());
    scroll(travel);
    EXPECT_EQ(popUp.currentText(), "travel mouse");
    EXPECT_FALSE(enabled.isChecked());
}

TEST_F(InputFeatureTest, RulesAreAddedEditedAndRemoved) {
    storeJson(KeyButtonRemappingSettings::defaultsKey, R"({"middleButtonSendsControlGrave": true})");
    QWidget& window = openRemappingWindow();
    click(window, "Remove");
    EXPECT_THAT(test::visibleTexts(window), Contains("No remapping rules yet."));

    for (const auto* preset : {"Add Shortcut Rule", "Add Dual-Role Rule", "Add Hyper Key"}) {
        click(window, preset);
    }
    test::settle();
    test::snapshot(window, "input-remapping");
    EXPECT_EQ(firstRule().trigger.displayText(), "F13");
    test::choose(part<QComboBox>(window, "kind"), "Hyper Key");
    EXPECT_EQ(part<QComboBox>(window, "hold").currentText(), "Hyper");
    test::choose(part<QComboBox>(window, "hold"), "Option");
    part<QCheckBox>(window, "enabled").click();
    EXPECT_EQ(firstRule().holdModifiers.displayText(), "Option");
    EXPECT_FALSE(firstRule().isEnabled);

    // A set that the pop-up does not offer shows its first entry and stays as stored; another kind keeps both fields.
    KeyButtonRemappingSettings settings = stored<KeyButtonRemappingSettings>();
    settings.rules[0].holdModifiers = {KeyButtonRemappingModifierSet::control | KeyButtonRemappingModifierSet::shift};
    settings.rules[0].tapOutput = {0, {KeyButtonRemappingModifierSet::command}};
    StoredSettings<KeyButtonRemappingSettings>(services.defaults, services.notifications).save(settings);
    EXPECT_EQ(part<QComboBox>(window, "hold").currentText(), "Control");
    test::choose(part<QComboBox>(window, "kind"), "Dual-Role");
    EXPECT_EQ(part<QPushButton>(window, "tap").text(), "Command-A");
    EXPECT_EQ(firstRule().kind, Rule::Kind::dualRole);
    EXPECT_EQ(firstRule().holdModifiers.rawValue, 3);
}

TEST_F(InputFeatureTest, CaptureTapRecordsAndSwallowsAllButModifiers) {
    QWidget& window = openRemappingWindow();
    click(window, "Add Shortcut Rule");
    click(window, "F13");
    EXPECT_THAT(test::visibleTexts(window), Contains("Press a key or mouse button"));
    events.pressKey(57);
    EXPECT_EQ(firstRule().trigger, Trigger::key(57));
    EXPECT_EQ(events.takeDelivered().size(), 1U);

    click(window, "Caps Lock");
    events.disableTaps();
    events.send({.type = platform::InputEvent::Type::otherMouseDown, .mouseButtonNumber = 3});
    click(window, "Escape");
    events.pressKey(55, platform::modifiers::command);
    events.pressKey(8, platform::modifiers::command | platform::modifiers::capsLock);
    EXPECT_THAT(test::visibleTexts(window), IsSupersetOf({"Mouse Button 4", "Command-C"}));
    EXPECT_THAT(events.takeDelivered(), ElementsAre(testing::Field(&platform::InputEvent::keyCode, 55)));

    click(window, "Command-C");
    window.close();
    events.pressKey(9);
    machine.scheduler.runUntilIdle();
    EXPECT_EQ(firstRule().output.keyCode, 8);
    EXPECT_EQ(events.tapCount(), 0U);
}

TEST_F(InputFeatureTest, WithoutTrustCaptureTakesTheWindowsOwnKeysEvenEscape) {
    constexpr quint32 escapeScanCode = 9;
    machine.keyboard.keyCodesByScanCode[escapeScanCode] = platform::keys::escape;
    machine.permissions.revoke(accessibility);
    QWidget& window = openRemappingWindow();
    click(window, "Enable key and button remapping");
    EXPECT_THAT(machine.permissions.requests, ElementsAre(accessibility));
    click(window, "Add Shortcut Rule");
    click(window, "F13");

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, {}, escapeScanCode, 0, 0);
    QApplication::sendEvent(&window, &escape);
    EXPECT_EQ(firstRule().trigger, Trigger::key(platform::keys::escape));
    EXPECT_TRUE(window.isVisible());
    QApplication::sendEvent(&window, &escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace parvex::input
