#include "finder-extension/tests/ExtensionFixture.h"
#include "libs/shared-core/Localization.h"
#include "libs/shared-core/TreskBaseUrl.h"
#include "tests/support/SourcePath.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>

namespace parvex::finder {
namespace {

using Kind = FinderContextMenuActionKind;
using Relay = FinderOpenRequestRelay;
using testing::ElementsAre;
using testing::IsEmpty;

struct RecordingHost final : FinderSyncHost {
    const std::vector<Url>& selectedItemURLs() const override { return selected; }
    const std::optional<Url>& targetedURL() const override { return targeted; }
    void setDirectoryURLs(const std::set<Path>& folders) override { observed = folders; }
    void setPasteboardText(std::string_view text) override { copied = text; }

    std::vector<Url> selected;
    std::optional<Url> targeted;
    std::set<Path> observed;
    std::optional<std::string> copied;
};

class ParvexProFinderSyncTest : public testing::Test, protected ExtensionFixture {
protected:
    Menu menuFor(const std::vector<Path>& items) {
        host.selected.clear();
        for (const Path& item : items) {
            host.selected.push_back(Url::fromPath(item));
        }
        return extension.menuForMenuKind(MenuKind::items);
    }

    static std::vector<std::string> titles(const Menu& menu) {
        std::vector<std::string> found(menu.size());
        std::ranges::transform(menu, found.begin(), &MenuItem::title);
        return found;
    }

    /// "identifier paths... in folder" of the request that the click sends, else the last line of the log.
    std::string outcome(const MenuItem& item) {
        machine.workspace.launches.clear();
        extension.run(item);
        if (machine.workspace.launches.empty() || machine.workspace.launches[0].options.urls.empty()) {
            return machine.systemLog.privateMessages().back();
        }
        EXPECT_EQ(machine.workspace.launches[0].application, machine.bundle.path);
        const auto request = Relay::openRequest(machine.workspace.launches[0].options.urls[0], application, {}).value();
        return fmt::format("{} {} in {}", request.appIdentifier, fmt::join(request.selectedPaths, " "),
                           orNil(request.currentFolderPath));
    }

    RecordingHost host;
    ParvexProFinderSync extension{services, host};
};

TEST_F(ParvexProFinderSyncTest, EachKindOfMenuHasItsItems) {
    EXPECT_THAT(titles(menuFor({"/Projects/a.txt"})),
                ElementsAre("New File in \"Projects\"", "New Folder in \"Projects\"", "Paste into \"Projects\"",
                            "Move into \"Projects\"", "Compress / Encrypt", "Copy Path", "Add to Secure Pocket",
                            "Save Encrypted Package", "Open in TextEdit", "Open \"Projects\" in Terminal"));
    EXPECT_THAT(titles(menuFor({"/a.txt", machine.folders.home})),
                ElementsAre("New File in \"/\"", "New Folder in \"/\"", "Paste into \"/\"", "Move into \"/\"",
                            "Compress / Encrypt", "Copy Path", "Open \"/\" in Terminal"));
    EXPECT_THAT(menuFor({}), IsEmpty());

    host.targeted = Url::fromPath("/" + std::string(20, 'a') + std::string(20, 'b') + "e\u0301", Url::Kind::folder);
    EXPECT_EQ(extension.menuForMenuKind(MenuKind::container).at(2).title,
              "Paste into \"" + std::string(18, 'a') + "…" + std::string(17, 'b') + "e\u0301\"");
    EXPECT_THAT(extension.menuForMenuKind(MenuKind::sidebar), IsEmpty());

    store.setContextMenuFeatureEnabled(false);
    store.setShowsTargetFolderInMenuTitles(false);
    mirror();
    EXPECT_THAT(menuFor({"/a"}), IsEmpty());
    EXPECT_THAT(titles(extension.menuForMenuKind(MenuKind::toolbar)),
                ElementsAre("New File", "New Folder", "Paste", "Move Here", "Copy Path", "Open in TextEdit",
                            "Open in Terminal"));
}

TEST_F(ParvexProFinderSyncTest, AnApplicationIsOfferedWhileItIsInstalled) {
    const auto opens = [&](std::string_view title) { return testing::Contains(std::string(title)); };
    EXPECT_THAT(titles(menuFor({"/a"})),
                testing::AllOf(testing::Not(opens("Open in Codex")), testing::Not(opens("Open in Claude")),
                               testing::Not(opens("Open in Visual Studio Code"))));
    machine.workspace.installed.push_back({"/opt/claude.desktop", "com.anthropic.claudefordesktop", "Claude"});
    EXPECT_THAT(titles(menuFor({"/a"})), testing::AllOf(opens("Open in Claude"), testing::Not(opens("Open in Codex"))));
    machine.workspace.installed.clear();
    EXPECT_THAT(titles(menuFor({"/a"})), testing::Not(opens("Open in Claude")));
}

TEST_F(ParvexProFinderSyncTest, TheShippedTableNamesTheDesktopsOwnPrograms) {
    const Path table = machine.bundle.resources() / "en.lproj/Localizable.strings";
    machine.disk.write(table, test::readFile(test::sourcePath("packaging/Resources/en.lproj/Localizable.strings")));
    loadLocalization(machine.files, machine.bundle, {"en"});
    const auto menu = titles(menuFor({"/Projects/a.txt", "/Projects/b.txt"}));
    machine.disk.remove(table);
    loadLocalization(machine.files, machine.bundle, {});
    EXPECT_THAT(menu, testing::IsSupersetOf({"Open in Text Editor", "Open \"Projects\" in Terminal"}));
}

TEST_F(ParvexProFinderSyncTest, TheVaultTakesSelectedFilesAndLinksNeedAServer) {
    const Menu files = menuFor({"/f/a", "/f/b"});
    ASSERT_EQ(files.at(6).title, "Add to Secure Pocket");
    EXPECT_EQ(files.at(6).image, MenuImage::symbol("lock.doc"));
    EXPECT_EQ(outcome(files.at(6)), "secure-pocket-add /f/a /f/b in /f");
    EXPECT_EQ(outcome(files.at(7)), "secure-pocket-package /f/a /f/b in /f");

    auto actions = store.contextMenuActions();
    for (FinderContextMenuAction& action : actions) {
        action.isEnabled = action.isEnabled || action.kind.type == Kind::Case::createSecurePocketLink;
    }
    store.setContextMenuActions(actions);
    mirror();
    EXPECT_THAT(titles(menuFor({"/f/a"})), testing::Not(testing::Contains("Create Secure Link")));
    machine.defaults.suite(appGroupIdentifier)->set(treskBaseURLOverrideKey, "https://tresk.example");
    const Menu withServer = menuFor({"/f/a"});
    const auto link = std::ranges::find(withServer, "Create Secure Link", &MenuItem::title);
    ASSERT_NE(link, withServer.end());
    EXPECT_EQ(link->image, MenuImage::symbol("lock.doc"));
    EXPECT_EQ(outcome(*link), "secure-pocket-share /f/a in /f");
    EXPECT_THAT(titles(extension.menuForMenuKind(MenuKind::toolbar)),
                testing::Not(testing::Contains(testing::HasSubstr("Secure"))));
}

TEST_F(ParvexProFinderSyncTest, AMenuAsksTheDiskOnceAboutEachSelectedItem) {
    // The vault's items and TextEdit's all turn on whether the selection holds a folder.
    menuFor({"/a"});
    const auto statusCalls = [&](int count) {
        std::vector<Path> items;
        for (int index = 0; index < count; ++index) {
            items.push_back(machine.disk.write(fmt::format("f/{}.txt", index)));
        }
        machine.systemCalls.reset();
        EXPECT_THAT(titles(menuFor(items)), testing::IsSupersetOf({"Add to Secure Pocket", "Open in TextEdit"}));
        return machine.systemCalls.callCount("statusAt");
    };
    const std::size_t one = statusCalls(1);
    EXPECT_EQ(statusCalls(9) - one, 8U);
}

TEST_F(ParvexProFinderSyncTest, OnlyAnArchiveKnownToBePlainIsExtracted) {
    const Path plain = machine.disk.write("plain.ZIP", "PK\x05\x06" + std::string(18, '\0'));
    EXPECT_EQ(menuFor({plain}).at(4).title, "Extract…");
    EXPECT_EQ(menuFor({"/unreadable.7z"}).at(4).title, "Decrypt…");
    EXPECT_EQ(outcome(menuFor({"/f/a.safe"}).at(4)), "__secure_archive_decrypt__ /f/a.safe in /f");
    EXPECT_EQ(menuFor({machine.disk.makeFolder("folder.safe")}).at(4).title, "Compress / Encrypt");
    EXPECT_EQ(outcome(menuFor({"/a.safe", "/b.safe"}).at(4).submenu.at(1)),
              "__secure_archive_add__ /a.safe /b.safe in /");
}

TEST_F(ParvexProFinderSyncTest, ADiskImageIsDecryptedOnlyWhereItsToolCanRun) {
    const struct {
        bool isInstalled;
        std::string_view title;
    } cases[] = {{false, "Compress / Encrypt"}, {true, "Decrypt…"}, {false, "Compress / Encrypt"}};
    for (const auto& [isInstalled, title] : cases) {
        if (isInstalled) {
            machine.processes.install("/usr/bin/hdiutil");
        } else {
            machine.processes.uninstall("/usr/bin/hdiutil");
        }
        EXPECT_EQ(menuFor({"/f/Tax 2024.DMG"}).at(4).title, title) << isInstalled;
    }
}

TEST_F(ParvexProFinderSyncTest, AClickActsOnWhatItsMenuWasMadeFor) {
    const Menu menu = menuFor({"/f/a", "/g/b"});
    menuFor({"/elsewhere/c"});
    EXPECT_EQ(outcome(menu[0]), "__new_file__ /f/ in /f");
    EXPECT_EQ(outcome(menu[3]), "__move_here__ /f/ in /f");
    EXPECT_EQ(outcome(menu[5]), "copy path completed selectedCount=2 copiedCharacters=9");
    EXPECT_EQ(host.copied, "/f/a\n/g/b");
    EXPECT_EQ(outcome(menu[8]), "textedit /f/a /g/b in nil");
    EXPECT_EQ(outcome(menu[9]), "terminal /f/ in /f");
    EXPECT_TRUE(
        machine.systemLog.contains("relay posted requestID=" + menu[9].representedObject->snapshot->requestID.text()));

    setActivated(false);
    EXPECT_EQ(outcome(menu[0]), "finder menus suppressed: awaiting rebrand activation / legacy present");
}

TEST_F(ParvexProFinderSyncTest, ItemsWithOneTitleKeepTheirOwnActions) {
    machine.workspace.installed.push_back({"/opt/code.desktop", "com.microsoft.VSCode", "Visual Studio Code"});
    const auto twin = SupportedFinderApps::customApp("Visual Studio Code", {}, {}, FinderAppCategory::editor);
    store.setCustomAppDefinitions({twin});
    auto actions = store.contextMenuActions();
    actions.push_back({"twin", "", true, 99, Kind::openApp(twin.identifier)});
    store.setContextMenuActions(actions);
    mirror();
    const Menu menu = menuFor({"/a"});
    ASSERT_EQ(menu.at(10).title, menu.at(11).title);
    EXPECT_EQ(outcome(menu[10]), "visual-studio-code /a in nil");
    EXPECT_EQ(outcome(menu[11]), twin.identifier + " /a in nil");

    store.setCustomAppDefinitions({});
    mirror();
    EXPECT_THAT(outcome(menu[11]), testing::StartsWith("action failed reason=unknownAction identifier=twin"));
}

TEST_F(ParvexProFinderSyncTest, AnItemWithoutPayloadIsRecognisedOrRefused) {
    constexpr auto action = MenuItem::Handler::runContextMenuAction;
    constexpr auto safe = MenuItem::Handler::runSecureArchiveAction;
    const std::vector<std::pair<MenuItem, std::string>> rows{
        {{"?", action}, "action failed reason=unknownAction identifier=nil representedActionID=nil tag=0 title=?"},
        {{"Paste", action}, "new item failed reason=missingCurrentFolder identifier=__paste__"},
        {{"?", action, {}, 5}, "action failed reason=secureArchiveMissingRelay"},
        {{"Paste", action, " open-default-terminal "},
         "action failed reason=missingCurrentFolder actionID=open-default-terminal"},
        {{"?", action, "open-codex"}, "action failed reason=emptySelection app=Codex"},
        {{"Create Secure Link", action},
         "secure pocket relay failed reason=emptySelection identifier=secure-pocket-share"},
        {{"?", safe}, "secure archive failed reason=missingRequestIdentifier title=? identifier=nil"},
        {{"Extract…", safe}, "secure archive failed reason=emptySelection"},
    };
    for (const auto& [item, expected] : rows) {
        EXPECT_EQ(outcome(item), expected);
    }
    // A title names the folder it acts in, which the log as everyone reads it never shows.
    for (const auto& [item, expected] : std::vector<std::pair<MenuItem, std::string>>{
             {{"New File in \"Plans\"", action},
              "action failed reason=unknownAction identifier=nil representedActionID=nil tag=0 title=<private>"},
             {{"Encrypt \"Plans\"", safe},
              "secure archive failed reason=missingRequestIdentifier title=<private> identifier=nil"}}) {
        EXPECT_THAT(outcome(item), testing::HasSubstr("title=" + item.title));
        EXPECT_EQ(machine.systemLog.messages().back(), expected);
    }
    host.selected = {Url::fromPath("/f/a")};
    EXPECT_EQ(outcome({"Add to Secure Pocket", action}), "secure-pocket-add /f/a in /f");
    host.selected.push_back(Url::fromPath(machine.folders.home));
    EXPECT_THAT(outcome({"Add to Secure Pocket", action}), testing::HasSubstr("reason=directorySelection"));
}

TEST_F(ParvexProFinderSyncTest, TheFamilyDecidesWhoShowsMenus) {
    const auto showsMenus = [&](const std::vector<std::string>& startedInOrder) {
        machine.workspace.running.clear();
        for (const std::string& edition : startedInOrder) {
            machine.scheduler.advance(1s);
            machine.workspace.running.push_back({1, "com.vellomarco." + edition, "", {}, machine.scheduler.now()});
        }
        return !menuFor({"/a"}).empty();
    };
    EXPECT_FALSE(showsMenus({"BrevantPro"}));
    EXPECT_TRUE(showsMenus({"BrevantPro", "ParvexPro", "Parvex"}));
    EXPECT_FALSE(showsMenus({"Parvex", "ParvexPro"}));
    EXPECT_EQ(machine.systemLog.messages().back(),
              "finder menu ownership: current=com.vellomarco.ParvexPro running=[com.vellomarco.Parvex,"
              "com.vellomarco.ParvexPro] fallback=com.vellomarco.ParvexPro owner=com.vellomarco.Parvex provide=false");
    machine.workspace.installed.push_back({machine.disk.makeFolder("Old.app"), "com.vellomarco.TollickPro"});
    EXPECT_FALSE(showsMenus({}));

    volumes.mount("/media/stick");
    EXPECT_THAT(host.observed,
                testing::UnorderedElementsAre(machine.folders.home, "/Users", "/Volumes", "/media/stick"));
}

TEST_F(ParvexProFinderSyncTest, AnIconThatTurnsUpLaterReplacesItsStandIn) {
    const Menu first = menuFor({"/a"});
    EXPECT_EQ(first.at(8).image,
              MenuImage::file(asBytes(test::readFile(bundle.resources() / menuImageFolder / "textedit-fallback.png"))));
    EXPECT_EQ(first.at(9).image, MenuImage::symbol("terminal"));
    machine.workspace.installed.push_back({"/terminal", "com.apple.Terminal"});
    machine.workspace.icons["/terminal"] = toBytes("<svg/>");
    machine.scheduler.runUntilIdle();
    machine.workspace.icons.clear();
    EXPECT_EQ(menuFor({"/a"}).at(9).image, (MenuImage{MenuImage::Format::svg, "<svg/>"}));
}

TEST_F(ParvexProFinderSyncTest, ALongRequestGoesAsAFileWhereThatIsSafe) {
    const auto encryptItem = [&](int count) {
        std::vector<Path> items;
        for (int index = 0; index < count; ++index) {
            items.emplace_back(fmt::format("/{:1000}", index));
        }
        return menuFor(items).at(4).submenu.at(0);
    };
    const Path file = *Relay::appGroupContainerFileURL(machine.folders, appGroupIdentifier, familyFolderName);
    EXPECT_THAT(outcome(encryptItem(44)), testing::StartsWith("__secure_archive_encrypt_new__"));
    EXPECT_THAT(outcome(encryptItem(1050)), testing::EndsWith("error=invalidURL"));
    machine.disk.makeLink(parentFolder(file), machine.folders.temporary);
    EXPECT_THAT(outcome(encryptItem(45)), testing::EndsWith("error=unsafeRequestFilePath"));
    EXPECT_THAT(machine.distributedNotifications.posted, IsEmpty());

    machine.disk.remove(parentFolder(file));
    EXPECT_THAT(outcome(encryptItem(45)), testing::StartsWith("relay posted"));
    EXPECT_TRUE(machine.disk.exists(file));
    EXPECT_EQ(machine.workspace.launches.size(), 1U);
    EXPECT_THAT(machine.distributedNotifications.posted, ElementsAre("com.vellomarco.ParvexPro.finderOpenRequest"));

    machine.folders.groupContainers.reset();
    EXPECT_THAT(outcome(encryptItem(45)), testing::StartsWith("__secure_archive_encrypt_new__"));
}

TEST_F(ParvexProFinderSyncTest, ARelayUrlIsNeverHandedToTheDesktop) {
    bundle.path = "/loose/Extension.appex";
    EXPECT_THAT(outcome(menuFor({"/a"}).at(0)), testing::EndsWith("error=urlOpenFailed"));
    EXPECT_THAT(machine.workspace.openedUrls, IsEmpty());
}

} // namespace
} // namespace parvex::finder
