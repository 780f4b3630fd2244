#include "ParvexPro/finder/ui/FinderFeature.h"

#include "ParvexPro/finder/tests/FinderFixture.h"
#include "ParvexPro/ui-kit/Labels.h"
#include "tests/support/ui/RecordingShell.h"
#include "tests/support/ui/Widgets.h"

#include <QAbstractItemView>
#include <QScrollArea>
#include <QScrollBar>

namespace parvex::finder {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

class FinderFeatureTest : public FinderFixture {
protected:
    FinderFeatureTest() {
        shell.feature = &feature;
        feature.start();
        machine.scheduler.advance(1s);
    }

    QWidget& openWindow() {
        test::trigger(*menu, "Finder Actions...");
        test::settle();
        return *test::visibleWindow("Finder Context Menus");
    }

    /// What the extension reads.
    FinderFeaturePreferences mirrored() {
        return {machine.files,
                machine.systemLog,
                {.userDefaults = machine.defaults.standard(),
                 .fallbackFileURLs = appGroupContainerURL(machine.folders),
                 .fallbackFileURLsOverridePrimary = true}};
    }

    void addApp(QWidget& window, const Path& application) {
        machine.dialogs.willOpen({application});
        test::click(window, "Add App...");
        test::settle();
    }

    test::RecordingShell shell{machine};
    FinderFeature feature{machine.services(), shell, {}};
    std::unique_ptr<QMenu> menu = test::buildMenu(feature);
};

TEST_F(FinderFeatureTest, StartsRegisteredAndTheMenuRowEnablesAndHides) {
    EXPECT_TRUE(machine.disk.exists(appGroupContainerURL(machine.folders).front()));
    EXPECT_THAT(registry, ElementsAre(testing::Pair(embedded, false)));
    QMenu& rows = test::submenu(*menu, "Finder Context Menus");
    EXPECT_THAT(test::menuTitles(rows),
                ElementsAre("Enabled", "Finder Extension: Not Enabled", "-", "Finder Actions..."));
    EXPECT_EQ(feature.permissionEntries()[0].state, ui::PermissionEntry::State::missing);
    EXPECT_EQ(feature.permissionEntries()[1].state, ui::PermissionEntry::State::unavailable);

    test::trigger(rows, "Enabled");
    EXPECT_TRUE(test::menuAction(rows, "Enabled").isChecked());
    EXPECT_EQ(feature.permissionEntries()[0].state, ui::PermissionEntry::State::granted);
    test::snapshot(rows, "finder-menu");

    test::trigger(rows, "Enabled");
    EXPECT_FALSE(mirrored().contextMenuFeatureEnabled());
    EXPECT_THAT(test::menuTitles(rows), Contains("Finder Extension: Menu Hidden"));
}

TEST_F(FinderFeatureTest, TheApplicationFallsBackToItsStandardDefaultsAndTheWindowDoesNot) {
    machine.defaults.standard().set("FinderFeatures.ShowsTargetFolderInMenuTitles", false);
    test::trigger(test::submenu(*menu, "Finder Context Menus"), "Enabled");
    EXPECT_FALSE(mirrored().showsTargetFolderInMenuTitles());

    QWidget& window = openWindow();
    EXPECT_TRUE(test::find<QAbstractButton>(window, "Show target folder in menu titles").isChecked());
    test::click(window, "Show target folder in menu titles");
    test::click(window, "Show target folder in menu titles");
    EXPECT_TRUE(mirrored().showsTargetFolderInMenuTitles());
}

TEST_F(FinderFeatureTest, AChangeInTheWindowLeavesTheExtensionWithTheApplicationsFallbacks) {
    machine.defaults.standard().set("FinderFeatures.ShowsTargetFolderInMenuTitles", false);
    machine.workspace.installed.push_back({"/wezterm.desktop", "wezterm", "WezTerm"});
    QWidget& window = openWindow();
    test::choose(test::find<QComboBox>(window, "Default terminal:"), "WezTerm");
    EXPECT_EQ(mirrored().defaultTerminalIdentifier(), "wezterm");
    EXPECT_FALSE(mirrored().showsTargetFolderInMenuTitles());
}

TEST_F(FinderFeatureTest, TheWindowEnablesAndDisablesAndClosingItEndsThePolls) {
    QWidget& window = openWindow();
    test::snapshot(window, "finder-actions");
    test::click(window, "Enable Automatically");
    EXPECT_FALSE(test::find<QAbstractButton>(window, "Permission Granted").isEnabled());
    test::click(window, "Disable");
    EXPECT_THAT(test::visibleTexts(window), Contains("Not Enabled"));

    electionNeedsTheUser = true;
    test::click(window, "Enable Automatically");
    test::click(window, "Done");
    registry[embedded] = true;
    machine.scheduler.advance(1s);
    EXPECT_THAT(test::visibleTexts(window), Contains("Not Enabled"));
    EXPECT_THAT(test::visibleTexts(openWindow()), Contains("Enabled"));
}

TEST_F(FinderFeatureTest, WhatCannotWorkHereIsOfferedInNeitherWindowAndLooksAlikeInBoth) {
    const auto statusLabel = [](QWidget& window, std::string_view text) -> ui::Label& {
        for (ui::Label* label : window.findChildren<ui::Label*>()) {
            if (label->isVisible() && label->text().toStdString() == text) {
                return *label;
            }
        }
        throw std::runtime_error(fmt::format("no label {}", text));
    };
    // This machine has no protected folders, so there is no Full Disk Access to open.
    QWidget& window = openWindow();
    EXPECT_EQ(statusLabel(window, "Unavailable").tone(), ui::Tone::secondary);
    EXPECT_THAT(test::visibleTexts(window), Not(Contains("Open Full Disk Access Settings...")));
    EXPECT_THAT(test::visibleTexts(window), Not(Contains("Turn on in System Settings")));
    const auto access = feature.permissionEntries()[1];
    EXPECT_EQ(access.state, ui::PermissionEntry::State::unavailable);
    EXPECT_EQ(access.buttonTitle, "");

    // Protected folders without settings that could open them leave nothing to do either.
    machine.disk.makeFolder(machine.folders.home / "Library/Safari");
    machine.systemCalls.fail({.call = "openAt", .path = "Library/Safari", .code = EPERM});
    machine.workspace.opens = [](const Url& url) { return url.isFile(); };
    EXPECT_EQ(feature.permissionEntries()[1].state, ui::PermissionEntry::State::unavailable);
    EXPECT_EQ(feature.permissionEntries()[1].buttonTitle, "");
    machine.workspace.opens = {};
    EXPECT_EQ(feature.permissionEntries()[1].state, ui::PermissionEntry::State::missing);
    EXPECT_EQ(feature.permissionEntries()[1].buttonTitle, "Open Settings");
    machine.systemCalls.reset();

    // A copy outside the applications folders cannot be enabled from either window.
    machine.bundle.path = machine.disk / "Parvex Pro.app";
    machine.disk.makeFolder(machine.bundle.plugIns() / "ParvexProFinderExtension.appex");
    std::ignore = feature.permissionEntries();
    machine.scheduler.runUntilIdle();
    const auto extension = feature.permissionEntries()[0];
    EXPECT_EQ(extension.statusText, "Install Required");
    EXPECT_EQ(extension.statusTone, statusLabel(window, "Install Required").tone());
    // The same button, disabled, in both windows.
    EXPECT_EQ(extension.buttonTitle, "Enable Automatically");
    EXPECT_FALSE(extension.isButtonEnabled);
    EXPECT_FALSE(test::find<QAbstractButton>(window, "Enable Automatically").isEnabled());
    // Both say what is to be done instead.
    const std::string installFirst = "Finder context menus require Parvex Pro to be installed in Applications. This "
                                     "build can still edit Finder menu settings, but it cannot reliably host the "
                                     "Finder extension from its current location.";
    EXPECT_EQ(extension.purpose, installFirst);
    EXPECT_THAT(test::visibleTexts(window), Contains(installFirst));
    EXPECT_THAT(test::visibleTexts(window),
                Not(Contains("Needed to show Parvex Pro actions in Finder context menus.")));
    test::settle();
    test::snapshot(window, "finder-actions-install-required");
}

TEST_F(FinderFeatureTest, EveryChangeReachesTheExtensionAndRenamesItsRow) {
    machine.workspace.installed.push_back({"/wezterm.desktop", "wezterm", "WezTerm"});
    QWidget& window = openWindow();
    auto& terminals = test::find<QComboBox>(window, "Default terminal:");
    EXPECT_EQ(terminals.currentText(), "Terminal");

    test::choose(terminals, "WezTerm");
    test::click(window, "Escape spaces when copying path");
    test::settle();
    test::click(window, "Copy Shell Path");
    EXPECT_THAT(test::visibleTexts(window), Contains("Open in WezTerm"));
    EXPECT_THAT(test::visibleTexts(window), Not(Contains("Create Secure Link")));
    EXPECT_EQ(mirrored().defaultTerminalIdentifier(), "wezterm");
    EXPECT_FALSE(mirrored().contextMenuAction("copy-path")->isEnabled);
    EXPECT_TRUE(mirrored().contextMenuAction("create-secure-pocket-link")->isEnabled);
}

TEST_F(FinderFeatureTest, ThePopUpsOfferWhatIsInstalledAndTheChoiceThatIsNot) {
    const auto itemsOf = [](QComboBox& popUp) {
        std::vector<std::string> items;
        for (int index = 0; index < popUp.count(); ++index) {
            items.push_back(popUp.itemText(index).toStdString());
        }
        return items;
    };
    machine.workspace.installed.push_back({"/wezterm.desktop", "wezterm", "WezTerm"});
    machine.workspace.installed.push_back({"/zed.desktop", "dev.zed.Zed", "Zed"});
    preferences.setDefaultTerminalIdentifier("alacritty");
    QWidget& window = openWindow();
    auto& terminals = test::find<QComboBox>(window, "Default terminal:");
    EXPECT_THAT(itemsOf(terminals), ElementsAre("Terminal", "WezTerm", "", "Alacritty (Not Installed)"));
    EXPECT_EQ(terminals.currentText(), "Alacritty (Not Installed)");
    EXPECT_THAT(itemsOf(test::find<QComboBox>(window, "Default editor:")), ElementsAre("neovim", "TextEdit", "Zed"));
    terminals.showPopup();
    test::snapshot(*terminals.view()->window(), "finder-actions-terminals");
    terminals.hidePopup();
}

TEST_F(FinderFeatureTest, AnActionThatTheFileManagerLeavesOutIsMarkedNotInstalled) {
    QWidget& window = openWindow();
    for (const char* row : {"Open in Codex (Not Installed)", "Open in Claude (Not Installed)",
                            "Open in Visual Studio Code (Not Installed)"}) {
        EXPECT_THAT(test::visibleTexts(window), Contains(row));
    }
    EXPECT_THAT(test::visibleTexts(window), Contains("Open in TextEdit"));
    EXPECT_TRUE(test::find<QAbstractButton>(window, "Open in Claude (Not Installed)").isChecked());

    machine.workspace.installed.push_back({"/opt/claude.desktop", "com.anthropic.claudefordesktop", "Claude"});
    test::click(window, "Done");
    QWidget& shownAgain = openWindow();
    EXPECT_THAT(test::visibleTexts(shownAgain), Contains("Open in Claude"));
    EXPECT_THAT(test::visibleTexts(shownAgain), Contains("Open in Codex (Not Installed)"));
}

TEST_F(FinderFeatureTest, AnAddedApplicationIsListedOnceAndGoesWithItsLastAction) {
    auto actions = preferences.contextMenuActions();
    actions.front().order = std::numeric_limits<std::int64_t>::max();
    preferences.setContextMenuActions(actions);
    machine.workspace.installed.push_back({"/share/pad.desktop", "pad", "Pad & Pen"});
    QWidget& window = openWindow();
    addApp(window, "/share/pad.desktop");
    test::click(window, "Open in Pad & Pen");
    addApp(window, "/share/pad.desktop");
    QScrollBar* scrollBar = window.findChild<QScrollArea*>()->verticalScrollBar();
    scrollBar->setValue(scrollBar->maximum());
    test::snapshot(window, "finder-actions-list");

    actions = mirrored().contextMenuActions();
    EXPECT_EQ(actions.back().title, "Open in Pad & Pen");
    EXPECT_TRUE(actions.back().isEnabled);
    ASSERT_THAT(mirrored().customAppDefinitions(), SizeIs(1));
    EXPECT_EQ(mirrored().customAppDefinitions()[0].openStrategy.kind, AppOpenStrategy::Case::openBundleIdentifier);

    test::click(window, "Remove");
    EXPECT_THAT(mirrored().contextMenuActions(), SizeIs(actions.size() - 1));
    EXPECT_THAT(mirrored().customAppDefinitions(), IsEmpty());
}

TEST_F(FinderFeatureTest, TestOpensTheChosenItemsOrSaysWhyNot) {
    QWidget& window = openWindow();
    const Path application = machine.disk / "Nameless.app";
    addApp(window, application);
    const auto runTest = [&] {
        machine.dialogs.willOpen({"/a", "/b"});
        test::click(window, "Test");
        machine.scheduler.runUntilIdle();
    };
    runTest();
    EXPECT_EQ(machine.dialogs.lastAlert().message, "Could not find Nameless.");

    machine.disk.makeFolder(application);
    runTest();
    EXPECT_THAT(machine.dialogs.alerts, SizeIs(1));
    EXPECT_EQ(machine.workspace.launches.at(0).application, application);
    EXPECT_THAT(machine.workspace.launches[0].options.urls, SizeIs(2));

    machine.workspace.launchFailure = "a\n\n" + std::string(499, 'x');
    runTest();
    EXPECT_EQ(machine.dialogs.lastAlert().message, "a " + std::string(498, 'x') + "...");
}

} // namespace
} // namespace parvex::finder
