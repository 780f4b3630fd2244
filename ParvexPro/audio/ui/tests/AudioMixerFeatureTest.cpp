#include "ParvexPro/audio/ui/AudioMixerFeature.h"

#include "ParvexPro/ui-kit/Placement.h"
#include "tests/support/ui/RecordingShell.h"
#include "tests/support/ui/Widgets.h"

namespace parvex::audio {

namespace {

using namespace testing;
using CaptureAccess = platform::AudioSystem::CaptureAccess;

class AudioMixerFeatureTest : public Test, public test::SimulatedMachine {
protected:
    AudioMixerFeatureTest() {
        audio.running = {{1, 101, "org.example.Player", true}, {2, 102, "com.apple.WebKit.WebContent", true}};
        audio.responsibleProcesses = {{102, 100}};
        workspace.running = {{100, "com.apple.Safari"}};
        workspace.installed = {{"/apps/player", "org.example.Player", "Player"}};
        shell.feature = &feature;
        feature.start();
    }

    void openMenu() {
        feature.menuWillOpen();
        feature.refreshMenu();
    }

    void enable() {
        test::trigger(rows, "Enabled");
        scheduler.runUntilIdle();
        openMenu();
    }

    QWidget& openSettings() {
        test::trigger(rows, "Audio Mixer Settings...");
        return *test::visibleWindow("Audio Mixer Settings");
    }

    ui::MenuLabeledItemView& row(std::string_view name) { return test::find<ui::MenuLabeledItemView>(rows, name); }
    [[nodiscard]] float heard(platform::AudioObjectID process) const { return audio.play(process, {0.5F}).front(); }

    StoredSettings<AudioMixerSettings> stored{defaults.standard(), notifications};
    test::RecordingShell shell{*this};
    AudioMixerFeature feature{services(), shell};
    std::unique_ptr<QMenu> menu = test::buildMenu(feature);
    QMenu& rows = test::submenu(*menu, "Audio Mixer");
};

TEST_F(AudioMixerFeatureTest, TheRowsSetLevelsAndFollowTheAppsWhileTheMenuIsOpen) {
    enable();
    EXPECT_THAT(dialogs.alerts, IsEmpty());
    test::drag(row("Player").slider(), 0.5);
    test::click(row("Safari"), "Mute");
    EXPECT_EQ(heard(1), 0.25F);
    EXPECT_EQ(heard(2), 0);

    // Where nobody sees the submenu, its rows are put in order at once.
    audio.running.pop_back();
    scheduler.advance(0.75s);
    test::settle();
    EXPECT_THAT(test::menuTitles(rows), ElementsAre("Enabled", "Output: Built-in Speakers", "Player",
                                                    "Recently Controlled", "Safari", "-", "Audio Mixer Settings..."));
    EXPECT_EQ(row("Safari").valueText(), "Muted");
    test::snapshot(rows, "audio-menu");

    feature.menuDidClose();
    EXPECT_EQ(scheduler.pendingTimerCount(), 0U);
    feature.stop();
    EXPECT_EQ(heard(1), 0.5F);
}

TEST_F(AudioMixerFeatureTest, WithoutAnOutputTheRowsCannotBeMovedAndSayWhy) {
    audio.output.reset();
    enable();
    EXPECT_FALSE(row("Player").isEnabled());
    EXPECT_THAT(test::menuTitles(rows),
                IsSupersetOf({"No output device", "Player", "Safari", "Levels need an output device."}));
    test::snapshot(rows, "audio-menu-without-output");

    audio.setDefaultOutput(platform::AudioOutputDevice{"speakers", "Built-in Speakers"});
    scheduler.advance(0.75s);
    EXPECT_TRUE(row("Player").isEnabled());
    EXPECT_THAT(test::menuTitles(rows), Not(Contains("Levels need an output device.")));
    test::drag(row("Player").slider(), 0.5);
    EXPECT_EQ(heard(1), 0.25F);
}

TEST_F(AudioMixerFeatureTest, ShownRowsKeepTheirPlacesAndANewAppMovesNoRowFromUnderThePointer) {
    audio.running = {{1, 101, "org.example.Player", true}, {2, 102, "org.example.Radio", true}};
    workspace.installed.push_back({"/apps/radio", "org.example.Radio", "Radio"});
    enable();
    test::click(row("Radio"), "Mute");
    rows.popup({100, 100});
    test::settle();
    const auto pointAt = [](const QWidget& widget) { QCursor::setPos(widget.mapToGlobal(widget.rect().center())); };
    const QRect player = row("Player").geometry();
    const QRect radio = row("Radio").geometry();
    const auto expectInPlace = [&] {
        test::settle();
        EXPECT_EQ(row("Player").geometry(), player);
        EXPECT_EQ(row("Radio").geometry(), radio);
    };

    // The radio stops, and its row would go below the player's, under a header.
    audio.running.pop_back();
    scheduler.advance(0.75s);
    expectInPlace();
    EXPECT_EQ(row("Radio").valueText(), "Muted");

    // An app that would sort first comes last, where it moves only rows below the pointer.
    pointAt(test::find<ui::MenuActionButton>(row("Player"), "Mute"));
    audio.running.push_back({3, 103, "org.example.Alarm", true});
    scheduler.advance(0.75s);
    expectInPlace();
    EXPECT_GT(row("org.example.Alarm").geometry().top(), radio.top());
    test::click(row("Player"), "Mute");
    EXPECT_EQ(heard(1), 0);

    // With the pointer on the last row, the next app waits until the pointer has left the rows that it would move.
    QCursor::setPos(rows.mapToGlobal(rows.actionGeometry(&test::menuAction(rows, "Audio Mixer Settings...")).center()));
    audio.running.push_back({4, 104, "org.example.Bell", true});
    scheduler.advance(0.75s);
    test::settle();
    EXPECT_THAT(test::menuTitles(rows), Not(Contains("org.example.Bell")));
    pointAt(row("Player"));
    scheduler.advance(0.75s);
    expectInPlace();
    EXPECT_THAT(test::menuTitles(rows), Contains("org.example.Bell"));
    test::snapshot(rows, "audio-menu-shown");

    // The next opening puts them in order.
    rows.hide();
    feature.menuDidClose();
    openMenu();
    EXPECT_THAT(test::menuTitles(rows),
                ElementsAre("Enabled", "Output: Built-in Speakers", "org.example.Alarm", "org.example.Bell", "Player",
                            "Recently Controlled", "Radio", "-", "Audio Mixer Settings..."));
}

TEST_F(AudioMixerFeatureTest, WithoutPermissionItExplainsItselfOnceAndAsksAtTheFirstChange) {
    audio.access = CaptureAccess::undecided;
    dialogs.willPress("Cancel");
    enable();
    EXPECT_FALSE(stored.load().isEnabled);

    dialogs.willPress("Continue");
    enable();
    EXPECT_EQ(audio.accessRequestCount, 0);
    test::click(row("Player"), "Mute");
    EXPECT_EQ(heard(1), 0.5F);
    scheduler.runUntilIdle();
    EXPECT_EQ(heard(1), 0);

    audio.access = CaptureAccess::denied;
    QWidget& window = openSettings();
    test::click(window, "Enable Audio Mixer");
    test::click(window, "Enable Audio Mixer");
    EXPECT_TRUE(stored.load().isEnabled);
    EXPECT_THAT(dialogs.alertTitles(), ElementsAre("Enable Audio Mixer", "Enable Audio Mixer"));
}

TEST_F(AudioMixerFeatureTest, TheWindowGrantsHidesResetsAndRestores) {
    audio.access = CaptureAccess::undecided;
    QWidget& window = openSettings();
    test::click(window, "Enable Audio Mixer");
    EXPECT_FALSE(test::find<QCheckBox>(window, "Enable Audio Mixer").isChecked()) << "the explanation was declined";
    test::snapshot(window, "audio-settings");
    test::click(window, "Grant Access");
    scheduler.runUntilIdle();
    EXPECT_THAT(test::visibleTexts(window), IsSupersetOf({"Granted", "Open Settings"}));
    EXPECT_EQ(feature.permissionEntries().front().buttonTitle, "Open Settings");
    // Where no settings hold the permission, neither window offers to open them.
    workspace.opens = [](const Url&) { return false; };
    test::click(window, "Done");
    QWidget& again = openSettings();
    EXPECT_THAT(test::visibleTexts(again), AllOf(Contains("Granted"), Not(Contains("Open Settings"))));
    EXPECT_EQ(feature.permissionEntries().front().buttonTitle, "");
    workspace.opens = {};

    enable();
    test::click(row("Player"), "Mute");
    test::click(window, "Show Audio Mixer in menu bar");
    scheduler.advance(0.1s);
    EXPECT_FALSE(rows.menuAction()->isVisible());
    EXPECT_EQ(heard(1), 0) << "the mixer was switched on in the menu while this window was open";

    test::click(window, "Emergency Restore Audio");
    EXPECT_EQ(heard(1), 0.5F);
    EXPECT_EQ(stored.load(), (AudioMixerSettings{.showInMenuBar = false}));

    test::click(window, "Enable Audio Mixer");
    EXPECT_EQ(heard(1), 0);
    test::click(window, "Reset All App Volumes");
    EXPECT_EQ(heard(1), 0.5F);

    window.move(window.pos() + QPoint(120, 90));
    test::click(window, "Done");
    EXPECT_NEAR(openSettings().geometry().center().x(), ui::availableArea(screens).center().x(), 1)
        << "each opening centres the window again";
}

TEST_F(AudioMixerFeatureTest, ASystemWithoutTapsGetsNoEngineAndSaysSo) {
    audio.isSupported = false;
    enable();
    EXPECT_THAT(test::menuTitles(rows), AllOf(Contains("Not available on this system."), Not(Contains("Player"))));
    EXPECT_EQ(audio.listenerCount(), 0);
    EXPECT_EQ(feature.permissionEntries().front().state, ui::PermissionEntry::State::unavailable);
}

} // namespace

} // namespace parvex::audio
