#include "ParvexPro/windows/ui/WindowsFeature.h"

#include "ParvexPro/windows/tests/DesktopFixture.h"
#include "tests/support/LinuxWording.h"
#include "tests/support/ui/RecordingShell.h"
#include "tests/support/ui/Widgets.h"

#include <QApplication>
#include <QKeyEvent>

namespace parvex::windows {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;
using Row = WindowArrangementMenuItemView;

constexpr auto controlOption = platform::modifiers::control | platform::modifiers::option;
constexpr Qt::KeyboardModifiers controlAlt = Qt::ControlModifier | Qt::AltModifier;
constexpr Rect leftHalf{0, 25, 720, 875};
constexpr Rect rightHalf{720, 25, 720, 875};

class WindowsUi : public DesktopFixture {
protected:
    WindowsUi() { launch(); }

    void launch() {
        menu.reset();
        feature.emplace(services(), shell, DisplayShortcuts{});
        shell.feature = &*feature;
        menu = test::buildMenu(*feature);
        feature->start();
    }

    QWidget& openWindow(std::string_view row, std::string_view title) {
        test::trigger(*menu, row);
        return *test::visibleWindow(title);
    }

    /// As the desktop would deliver it: a registered combination never reaches the widget.
    void type(QWidget& widget, Qt::Key key, platform::KeyCode keyCode, Qt::KeyboardModifiers modifiers = {}) {
        keyboard.keyCodesByScanCode[keyCode] = keyCode;
        if (modifiers != controlAlt || qobject_cast<QMenu*>(&widget) || !hotKeys.press(keyCode, controlOption)) {
            QKeyEvent event(QEvent::KeyPress, key, modifiers, keyCode, 0, 0);
            QApplication::sendEvent(&widget, &event);
        }
        scheduler.advance(100ms);
    }

    test::RecordingShell shell{*this};
    std::optional<WindowsFeature> feature;
    std::unique_ptr<QMenu> menu;
    platform::Window window = desktop.open(editor, loose);
};

TEST_F(WindowsUi, TheSubmenuArrangesAndShowsTheShortcuts) {
    QMenu& submenu = test::submenu(*menu, "Window Arrangement");
    test::trigger(submenu, "Left Half");
    EXPECT_EQ(frameOf(window), leftHalf);
    EXPECT_EQ(test::find<Row>(submenu, "Focus Top Left").trailingText(), "⌃⌥⇧U");
    EXPECT_EQ(test::find<Row>(submenu, "Restore Minimized (Frontmost App)").trailingText(), "⌃⌥⌫");
    EXPECT_FALSE(test::find<Row>(submenu, "Center").menuHoverToolTip().isEmpty());

    submenu.popup({});
    submenu.setActiveAction(&test::menuAction(submenu, "Restore minimized windows on focus"));
    test::press(submenu, Qt::Key_Return);
    EXPECT_TRUE(submenu.isVisible());
    EXPECT_TRUE(test::find<Row>(submenu, "Restore minimized windows on focus").isChecked());
    test::snapshot(submenu, "window-arrangement-menu");
}

TEST_F(WindowsUi, ShortcutsReadAsThisDesktopWritesThem) {
    const test::ShippedEnglishTable words(*this);
    launch();
    const QMenu& submenu = test::submenu(*menu, "Window Arrangement");
    EXPECT_EQ(test::find<Row>(submenu, "Left Half").trailingText(), "Ctrl+Alt+←");
    EXPECT_EQ(test::find<Row>(submenu, "Move to Next Display").trailingText(), "Ctrl+Alt+Super+→");
    EXPECT_EQ(test::find<Row>(submenu, "Focus Top Left").trailingText(), "Ctrl+Alt+Shift+U");

    QWidget& shortcuts = openWindow("Global Shortcuts...", "Parvex Pro");
    const auto texts = test::visibleTexts(shortcuts);
    EXPECT_THAT(texts, IsSupersetOf({"Ctrl+Super+M", "Ctrl+Alt+Shift+1", "Ctrl+Alt+Backspace (Restore)"}));
    for (const std::string& text : texts) {
        EXPECT_EQ(test::foreignWord(text), std::nullopt) << text;
    }
    EXPECT_THAT(test::find<ShortcutRecorderButton>(shortcuts, "Left Half").toolTip().toStdString(),
                testing::HasSubstr("Control+Alt+Left Arrow"));
}

TEST_F(WindowsUi, TheSubmenuFollowsTheFlagAndRectangle) {
    const QMenu& submenu = test::submenu(*menu, "Window Arrangement");
    workspace.running.push_back({7, "com.knollsoft.Hookshot"});
    feature->refreshMenu();
    dialogs.willPress("Disable Parvex Pro Window Arrangement");
    test::trigger(submenu, "Resolve Rectangle Pro Conflict...");
    EXPECT_THAT(test::menuTitles(submenu),
                ElementsAre("Enable Window Arrangement", "-", "Resolve Rectangle Pro Conflict...", "-",
                            "Configure Shortcut..."));
    workspace.end(7);
    test::trigger(submenu, "Enable Window Arrangement");
    EXPECT_EQ(dialogs.lastAlert().title, "Window Arrangement Enabled");
    EXPECT_EQ(test::menuTitles(submenu).size(), 28U);
}

TEST_F(WindowsUi, ShortcutsWorkWhileTheMenuIsOpen) {
    feature->menuWillOpen();
    type(*menu, Qt::Key_Left, 123, controlAlt);
    EXPECT_EQ(frameOf(window), leftHalf);
    EXPECT_EQ(shell.closeMenuCount, 1);
    // Qt may hand over a press that the menu took in as it closed a little later.
    feature->menuDidClose();
    type(*menu, Qt::Key_Right, 124, controlAlt);
    EXPECT_EQ(frameOf(window), rightHalf);
    scheduler.advance(500ms);
    type(*menu, Qt::Key_Left, 123, controlAlt);
    EXPECT_EQ(frameOf(window), rightHalf);
}

TEST_F(WindowsUi, ARecordedShortcutFiresAlsoAfterARestart) {
    auto& recorder = test::find<ShortcutRecorderButton>(openWindow("Global Shortcuts...", "Parvex Pro"), "Left Half");
    recorder.click();
    EXPECT_EQ(recorder.text(), "Type shortcut...");
    type(recorder, Qt::Key_A, 0, Qt::AltModifier);
    EXPECT_EQ(recorder.text(), "Use 2+ modifiers");
    type(recorder, Qt::Key_A, 0, controlAlt);
    EXPECT_EQ(recorder.text(), "⌃⌥A");
    EXPECT_EQ(test::find<Row>(*menu, "Left Half").trailingText(), "⌃⌥A");
    EXPECT_FALSE(hotKeys.press(123, controlOption));
    hotKeys.press(0, controlOption);
    EXPECT_EQ(frameOf(window), leftHalf);

    feature->stop();
    EXPECT_TRUE(hotKeys.registered.empty());
    desktop.drag(window, loose);
    launch();
    hotKeys.press(0, controlOption);
    EXPECT_EQ(frameOf(window), leftHalf);
}

TEST_F(WindowsUi, TheRecorderHearsRegisteredKeysAndGivesThemBack) {
    QWidget& shortcuts = openWindow("Configure Shortcut...", "Parvex Pro");
    auto& recorder = test::find<ShortcutRecorderButton>(shortcuts, "Right Half");
    recorder.click();
    type(recorder, Qt::Key_Left, 123, controlAlt);
    EXPECT_EQ(dialogs.lastAlert().message, "That shortcut is already assigned to Left Half.");
    EXPECT_EQ(frameOf(window), loose);

    recorder.click();
    type(recorder, Qt::Key_Escape, 53);
    EXPECT_EQ(recorder.text(), "⌃⌥→");
    EXPECT_TRUE(shortcuts.isVisible());
    recorder.click();
    shortcuts.close();
    EXPECT_TRUE(hotKeys.press(123, controlOption));
}

TEST_F(WindowsUi, TheShortcutsWindowShowsUnavailableKeysAndChosenApplications) {
    QWidget& shortcuts = openWindow("Global Shortcuts...", "Parvex Pro");
    auto& recorder = test::find<ShortcutRecorderButton>(shortcuts, "Top Half");
    hotKeys.takenElsewhere = {{17, controlOption}};
    dialogs.willOpen({"/Applications/Notes.app"});
    test::click(shortcuts, "Choose App...");
    dialogs.willPress("Use Anyway");
    recorder.click();
    type(recorder, Qt::Key_T, 17, controlAlt);
    EXPECT_THAT(test::visibleTexts(shortcuts), IsSupersetOf({"Unavailable", "Focus Notes", "⌃⌥⌫ (Restore)"}));
    test::snapshot(shortcuts, "global-shortcuts");
    shortcuts.findChild<QScrollArea*>()->ensureVisible(0, QWIDGETSIZE_MAX);
    test::snapshot(shortcuts, "global-shortcuts-end");

    test::click(shortcuts, "Reset Defaults");
    test::click(shortcuts, "Clear");
    scheduler.runUntilIdle();
    EXPECT_THAT(test::visibleTexts(shortcuts), Not(Contains("Unavailable")));
    EXPECT_THAT(test::visibleTexts(shortcuts), Contains("Focus App 1"));
}

TEST_F(WindowsUi, AShortcutThatAnotherProgramHoldsSaysSoWhereverItIsShownUntilItIsFree) {
    // As xfwm4 holds Control+Alt+Left for a workspace and Control+Alt+L for the screen lock.
    hotKeys.takenElsewhere = {{123, controlOption}, {37, controlOption}};
    launch();
    scheduler.advance(100ms); // the refresh that the registration asks for
    const QMenu& submenu = test::submenu(*menu, "Window Arrangement");
    const auto shownIn = [&](std::string_view title) {
        const Row& row = test::find<Row>(submenu, title);
        return std::pair(row.trailingText().toStdString(), row.menuHoverToolTip().toStdString());
    };
    EXPECT_EQ(shownIn("Left Half"), std::pair(std::string("Unavailable"),
                                              std::string("Another program holds ⌃⌥←, so this shortcut does nothing "
                                                          "here. Choose Configure Shortcut... to record another.")));
    EXPECT_EQ(shownIn("Bottom Right").first, "Unavailable");
    EXPECT_EQ(shownIn("Right Half"), std::pair(std::string("⌃⌥→"), std::string()));

    QWidget& shortcuts = openWindow("Global Shortcuts...", "Parvex Pro");
    const std::string note = "Another program holds the shortcuts marked Unavailable, so they do nothing here. Click "
                             "one and type another shortcut to use in its place.";
    EXPECT_THAT(test::visibleTexts(shortcuts), IsSupersetOf({note, std::string("Unavailable")}));
    auto& recorder = test::find<ShortcutRecorderButton>(shortcuts, "Left Half");
    recorder.click();
    type(recorder, Qt::Key_A, 0, controlAlt);
    EXPECT_EQ(shownIn("Left Half"), std::pair(std::string("⌃⌥A"), std::string()));
    EXPECT_THAT(test::visibleTexts(shortcuts), Contains(note));

    hotKeys.release({37, controlOption});
    scheduler.advance(2s);
    EXPECT_EQ(shownIn("Bottom Right").first, "⌃⌥L");
    EXPECT_THAT(test::visibleTexts(shortcuts), Not(Contains(note)));
    EXPECT_THAT(test::visibleTexts(shortcuts), Not(Contains("Unavailable")));
}

TEST_F(WindowsUi, HighlightSettingsTakeEffectAtOnce) {
    QWidget& settings = openWindow("Highlight Settings...", "Active Window Highlight");
    test::trigger(*menu, "Enabled");
    EXPECT_TRUE(overlays.isVisible);
    EXPECT_TRUE(test::find<QCheckBox>(settings, "Enable active window border").isChecked());

    test::drag(test::find<ui::Slider>(settings, "Border width"), 7);
    EXPECT_NEAR(overlays.outline.value().lineWidth, 7, 0.05);
    EXPECT_THAT(test::visibleTexts(settings), IsSupersetOf({"7 px", "92%", "10 px"}));
    test::snapshot(settings, "highlight-settings");
    test::click(settings, "Show glow");
    EXPECT_EQ(overlays.outline.value().strokes.size(), 1U);
    EXPECT_FALSE(test::find<ui::Slider>(settings, "Glow radius").isEnabled());

    test::click(settings, "Restore Defaults");
    EXPECT_EQ(HighlightOverlaySettings::load(defaults.standard()), HighlightOverlaySettings{.isEnabled = true});
    feature->stop();
    desktop.activate(editor);
    scheduler.runUntilIdle();
    EXPECT_FALSE(overlays.isVisible);
}

} // namespace
} // namespace parvex::windows
