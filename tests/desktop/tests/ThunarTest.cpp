#include "libs/foundation/Text.h"
#include "tests/desktop/PrivateDesktop.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <unistd.h>

namespace parvex::test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr std::string_view settingsTitle = "File Manager Context Menus";

/// The installed application, its extension and the real Thunar with our plug-in.
class ThunarTest : public testing::Test {
protected:
    explicit ThunarTest(PrivateDesktop::Options options = {}) : desktop(std::move(options)) {}

    void SetUp() override {
        if (std::string_view(PARVEX_SANITIZERS) != "") {
            GTEST_SKIP() << "Thunar cannot load a plug-in that needs a sanitizer's run time.";
        }
        const Path bundle = desktop.home() / "Applications/Parvex Pro.app";
        std::filesystem::create_directories(bundle.parent_path());
        desktop.run({"cp", "-a", PrivateDesktop::builtBundle(), bundle});
        std::vector<std::string> application = applicationWrapper;
        application.push_back(PrivateDesktop::applicationProgram(bundle));
        desktop.launch(application);
        desktop.chooseFromStatusMenu({"File Manager Context Menus", "Enabled"});
        desktop.waitUntil("the extension to be enabled",
                          [&] { return desktop.run({bundle / "Contents/Helpers/pluginkit", "-m"}).starts_with('+'); });

        writeFile(menusFile, "");
        writeFile(statusFile, "");
        writeFile(desktop.home() / ".config/gtk-3.0/settings.ini", "[Settings]\ngtk-menu-images=1\n");
        // As the session starts it: a program of another name, with no window until one is asked for.
        std::vector<std::string> thunar = {"env",
                                           "LD_PRELOAD=" PARVEX_THUNAR_PROBE,
                                           "NO_AT_BRIDGE=1",
                                           "PARVEX_THUNAR_MENUS=" + menusFile.string(),
                                           "PARVEX_THUNAR_STATUS=" + statusFile.string(),
                                           "PARVEX_THUNAR_PLUG_INS=" + (bundle / "Contents/Library/Thunar").string()};
        thunar.insert(thunar.end(), thunarEnvironment.begin(), thunarEnvironment.end());
        thunar.insert(thunar.end(), {"Thunar", "--daemon"});
        desktop.launch(thunar);
        desktop.waitUntil("the file manager on the bus", [&] { return desktop.bus().hasService("org.xfce.Thunar"); });
        desktop.run({"thunar", desktop.home()});
        desktop.waitForWindow("home - Thunar");
    }

    /// Shows the folder of the item, which must be alone in it.
    void show(const Path& item) {
        desktop.run({"thunar", item.parent_path()});
        window = desktop.waitForWindow(lastComponent(item.parent_path()) + " - Thunar");
    }

    /// Again and again, until the folder is loaded and the extension has started: until the menu has these items.
    void openContextMenu(const std::vector<std::string_view>& expected = {"New File in", "Rename"}) {
        // Thunar puts a warning above root's files.
        const char* itemTop = ::geteuid() == 0 ? "135" : "100";
        desktop.waitUntil("the extension's menu of the item", [&] {
            closeMenus();
            desktop.xdotool(
                {"windowactivate", "--sync", window, "mousemove", "--window", window, "212", itemTop, "click", "3"});
            std::ignore = waitUntil([&] { return !menus().empty(); }, 5s);
            const std::string shown = menus();
            return std::ranges::all_of(expected, [&](std::string_view item) { return text::contains(shown, item); });
        });
    }

    /// Through its window's keys: a click can come before the alert takes input, and then nothing closes it.
    void dismissAlert() {
        const std::string alert = desktop.waitForControl("OK").windowTitle;
        desktop.pressKey(alert, "Return");
        desktop.waitForWindowToClose(alert);
    }

    void closeMenus() {
        desktop.waitUntil("the menus to close", [&] {
            const bool areClosed = menus().empty();
            if (!areClosed) {
                desktop.xdotool({"key", "Escape"});
            }
            return areClosed;
        });
    }

    /// The first item whose title starts so.
    void choose(std::string_view titleStart) {
        std::vector<std::string> place;
        desktop.waitUntil(titleStart, [&] {
            const std::string shown = menus();
            const auto former = std::exchange(place, {});
            for (const std::string_view line : text::split(shown, '\n', text::EmptyPieces::drop)) {
                const auto words = text::split(line, ' ', text::EmptyPieces::keep);
                if (place.empty() && line.substr(words[0].size() + words[1].size() + 2).starts_with(titleStart)) {
                    place = {std::string(words[0]), std::string(words[1])};
                }
            }
            return !place.empty() && place == former;
        });
        // GTK takes a release within half a second of opening a menu for the end of the opening click.
        desktop.xdotool({"mousemove", place[0], place[1], "sleep", "0.6", "click", "1"});
    }

    void type(std::string_view control, const std::string& text) {
        desktop.click(control);
        desktop.xdotool({"type", text});
    }

    void waitForFile(const Path& file, std::string_view contents) {
        desktop.waitUntil(file.string(), [&] { return std::filesystem::exists(file) && readFile(file) == contents; });
    }

    [[nodiscard]] std::string menus() const { return readFile(menusFile); }

    [[nodiscard]] std::string thunarWindows() {
        return desktop.run({"sh", "-c", "xdotool search --onlyvisible --name ' - Thunar$' | sort"});
    }

    /// The alert of that name, the application's one window, stands over the window that the test shows.
    void expectAlertInFront(std::string_view name) {
        SCOPED_TRACE(name);
        const std::string alert = desktop.waitForWindow(alertTitle);
        const std::vector<std::string> order = desktop.stackingOrder();
        const auto place = [&](const std::string& shown) { return std::ranges::find(order, shown) - order.begin(); };
        EXPECT_LT(place(alert), std::ssize(order));
        EXPECT_GT(place(alert), place(window)) << "from the bottom up: " << text::joined(order, " ");
    }

    /// Once the application has shown what it made.
    void waitForNewFile() {
        desktop.waitUntil("the new file to be shown",
                          [&] { return text::contains(desktop.output(), "new file completed count=1"); });
    }

    static constexpr std::string_view alertTitle = "Parvex Pro";
    /// What the application is started through, if anything.
    std::vector<std::string> applicationWrapper;
    /// Set for Thunar beside what the probe takes.
    std::vector<std::string> thunarEnvironment;
    PrivateDesktop desktop;
    const Path menusFile = desktop.home() / ".cache/menus";
    const Path statusFile = desktop.home() / ".cache/status";
    std::string window;
};

TEST_F(ThunarTest, TheMenuCopiesAPathOpensATerminalAndFollowsTheSettings) {
    writeFile(desktop.home() / ".config/xdg-terminals.list", "mine.desktop\n");
    writeFile(
        desktop.home() / ".local/share/applications/mine.desktop",
        "[Desktop Entry]\nType=Application\nCategories=TerminalEmulator;\nExec=xterm -e sh -c 'pwd >../terminal'\n");
    const Path file = desktop.home() / "it's my_folder/a b.txt";
    writeFile(file, "");
    show(file);

    openContextMenu();
    EXPECT_THAT(menus(), HasSubstr("New File in \"it's my_folder\""));
    choose("Copy Path");
    desktop.waitUntil("the path on the clipboard",
                      [&] { return desktop.run({"sh", "-c", "xclip -o -selection clipboard; true"}) == file; });

    openContextMenu();
    choose("Open \"it's my_folder\" in Terminal");
    waitForFile(desktop.home() / "terminal", file.parent_path().string() + "\n");

    desktop.chooseFromStatusMenu({"File Manager Context Menus", "File Manager Actions..."});
    desktop.xdotool({"mousemove", "--window", desktop.waitForWindow(settingsTitle), "450", "60", "click", "--repeat",
                     "40", "--delay", "1", "5"});
    desktop.click("Copy Path");
    desktop.click("Done");
    desktop.waitForWindowToClose(settingsTitle);
    openContextMenu();
    EXPECT_THAT(menus(), Not(HasSubstr("Copy Path")));

    choose("New File");
    desktop.waitUntil("the new file", [&] { return treeOf(file.parent_path()).size() == 2; });
}

TEST_F(ThunarTest, ANewFileIsSelectedInTheWindowItCameFrom) {
    writeFile(desktop.home() / "made/a.txt", "");
    show(desktop.home() / "made/a.txt");
    const std::string windows = thunarWindows();
    openContextMenu();
    choose("New File in");
    waitForNewFile();
    desktop.waitUntil("the new file to be selected",
                      [&] { return text::contains(readFile(statusFile), "\"Untitled.txt\""); });
    EXPECT_EQ(thunarWindows(), windows);
}

TEST_F(ThunarTest, MoveHereTakesWhatWasCopiedInTheFileManager) {
    const Path source = desktop.home() / "from/a b.txt";
    writeFile(source, "moved");
    show(source);
    openContextMenu();
    choose("Copy");

    writeFile(desktop.home() / "to/other", "");
    show(desktop.home() / "to/other");
    openContextMenu();
    choose("Move into");
    waitForFile(desktop.home() / "to/a b.txt", "moved");
    EXPECT_FALSE(std::filesystem::exists(source));
}

struct SessionCase {
    std::string name;
    PrivateDesktop::Session session;
    PrivateDesktop::Appearance appearance;

    friend void PrintTo(const SessionCase& session, std::ostream* stream) { *stream << session.name; }
};

/// Under each window manager, whose rules decide which window comes up in front.
class ThunarInSessionTest : public ThunarTest, public testing::WithParamInterface<SessionCase> {
protected:
    ThunarInSessionTest() : ThunarTest({.appearance = GetParam().appearance, .session = GetParam().session}) {}
};

TEST_P(ThunarInSessionTest, AFolderGoesIntoASafeAndComesBackTheSameWithoutItsLink) {
    const std::string contents("secret\0\xFF", 8);
    const Path folder = desktop.home() / "plain/notes";
    writeFile(folder / "notes.txt", contents);
    std::filesystem::create_directory_symlink("/etc", folder / "elsewhere");
    show(folder);
    openContextMenu();
    choose("Compress / Encrypt");
    choose("Encrypt/Compress to New File");
    desktop.waitForControl("Compress or Encrypt");
    expectAlertInFront("Compress or Encrypt");
    type("Password", "correct horse");
    type("Confirm Password", "correct horse");
    desktop.click("Encrypt");
    desktop.pressKey("Encrypt to New File", "Return");
    // The report comes once the file manager has shown the Safe.
    desktop.waitForControl("Some symbolic links were skipped");
    expectAlertInFront("Some symbolic links were skipped");
    dismissAlert();
    const Path made = desktop.home() / "plain/notes.safe";
    ASSERT_TRUE(std::filesystem::exists(made));
    EXPECT_THAT(readFile(made), Not(HasSubstr("secret")));

    const Path safe = desktop.home() / "sealed/notes.safe";
    writeFile(safe, readFile(made));
    show(safe);
    openContextMenu();
    choose("Decrypt");
    desktop.waitForControl("Password");
    expectAlertInFront("Decrypt's password");
    type("Password", "correct horse");
    desktop.click("Continue");
    desktop.waitForWindow("Choose Items to Decrypt");
    desktop.click("Decrypt");
    desktop.pressKey("Decrypt Safe", "Return");
    waitForFile(desktop.home() / "sealed/notes Contents/notes/notes.txt", contents);
    EXPECT_FALSE(std::filesystem::exists(desktop.home() / "sealed/notes Contents/notes/elsewhere"));
}

TEST_P(ThunarInSessionTest, TheFailureOfADamagedSafeAndTheChoiceOfWhatToAddToComeUpInFront) {
    const Path damaged = desktop.home() / "broken/notes.safe";
    writeFile(damaged, std::string(4096, 'x'));
    show(damaged);
    openContextMenu();
    choose("Decrypt");
    desktop.waitForControl("This is not a valid secure archive.");
    expectAlertInFront("Secure Archive Failed");
    dismissAlert();

    const Path file = desktop.home() / "adding/more.txt";
    writeFile(file, "more");
    show(file);
    openContextMenu();
    choose("Compress / Encrypt");
    choose("Add to Existing File");
    desktop.waitForControl("Choose Existing Encrypted File Type");
    expectAlertInFront("Choose Existing Encrypted File Type");
    desktop.saveScreenshot(desktop.snapshotFolder() / fmt::format("add-to-existing-{}.png", GetParam().name));
}

TEST_P(ThunarInSessionTest, AFileGoesIntoTheVaultAndItsPackageComesBackIn) {
    const PrivateKeyring keyring(desktop.bus(), desktop.home());
    const Path file = desktop.home() / "pocket/notes.txt";
    writeFile(file, "secret words");
    show(file);
    openContextMenu();
    choose("Add to Secure Pocket");
    desktop.waitForControl("Added to Secure Pocket");
    expectAlertInFront("Added to Secure Pocket");
    dismissAlert();
    // The vault keeps its index in one place; the walk that finds it meets staging that the program makes and removes
    // meanwhile, and is taken again when something went from under it.
    const Path indexPath = [&] {
        for (;;) {
            std::error_code error;
            std::optional<Path> found;
            for (std::filesystem::recursive_directory_iterator entry(desktop.home(), error), end;
                 !error && entry != end; entry.increment(error)) {
                if (entry->path().filename() == "VaultIndex.json") {
                    found = entry->path();
                    break;
                }
            }
            if (!error) {
                return found.value_or(Path());
            }
        }
    }();
    ASSERT_FALSE(indexPath.empty());
    const auto vaultIndex = [&] { return readFile(indexPath); };
    EXPECT_THAT(vaultIndex(), HasSubstr("\"file\""));

    const auto savePackage = [&](const Path& package) {
        openContextMenu();
        choose("Save Encrypted Package");
        desktop.pressKey("Save Encrypted Package", "ctrl+a");
        desktop.xdotool({"type", package.string()});
        desktop.pressKey("Save Encrypted Package", "Return");
        desktop.waitForControl("Encrypted Package Saved");
    };
    // The window that shows the folder selects the package before the alert comes up over it.
    const Path package = desktop.home() / "pocket/notes.qnpocket";
    savePackage(package);
    desktop.waitUntil("the package selected", [&] { return text::contains(readFile(statusFile), "notes.qnpocket"); });
    expectAlertInFront("Encrypted Package Saved");
    desktop.saveScreenshot(desktop.snapshotFolder() / fmt::format("package-saved-{}.png", GetParam().name));
    dismissAlert();
    // No window shows this folder, so the file manager opens one.
    std::filesystem::create_directories(desktop.home() / "exported");
    savePackage(desktop.home() / "exported/notes.qnpocket");
    window = desktop.waitForWindow("exported - Thunar");
    expectAlertInFront("Encrypted Package Saved in a new window");
    dismissAlert();
    ASSERT_TRUE(std::filesystem::exists(package));
    EXPECT_THAT(readFile(package), Not(HasSubstr("secret words")));
    EXPECT_THAT(vaultIndex(), Not(HasSubstr("sealedShareCopy")));

    desktop.chooseFromStatusMenu({"Secure Pocket", "Open Secure Pocket"});
    desktop.waitForWindow("Secure Pocket");
    desktop.click("Import Package");
    desktop.waitForWindow("Import Encrypted Package");
    desktop.xdotool({"type", package.string()});
    desktop.pressKey("Import Encrypted Package", "Return");
    desktop.waitUntil("the imported item", [&] { return text::contains(vaultIndex(), "sealedShareCopy"); });
}

INSTANTIATE_TEST_SUITE_P(
    WindowManagers, ThunarInSessionTest,
    testing::Values(SessionCase{"openbox", PrivateDesktop::Session::openbox, PrivateDesktop::Appearance::light},
                    SessionCase{"xfwm4Dark", PrivateDesktop::Session::xfce, PrivateDesktop::Appearance::dark}),
    [](const testing::TestParamInfo<SessionCase>& info) { return info.param.name; });

/// Thunar as a session starts it, showing a folder of Safes that the engine writes over.
class SafeInThunarTest : public testing::Test {
protected:
    void SetUp() override {
        if (std::string_view(PARVEX_SANITIZERS) != "") {
            GTEST_SKIP() << "Thunar cannot load a plug-in that needs a sanitizer's run time.";
        }
        std::filesystem::create_directories(plugIns);
        writeFile(statusFile, "");
        writeFile(desktop.home() / "plain/notes.txt", "first");
        writeFile(desktop.home() / "plain/more.txt", "second");
        safeDriver("create", safe, desktop.home() / "plain/notes.txt");
        desktop.launch({"env", "LD_PRELOAD=" PARVEX_THUNAR_PROBE, "NO_AT_BRIDGE=1",
                        "PARVEX_THUNAR_STATUS=" + statusFile.string(), "PARVEX_THUNAR_PLUG_INS=" + plugIns.string(),
                        "Thunar", "--daemon"});
        // A window asked for before the daemon has its name would be another instance's, without the probe.
        desktop.waitUntil("Thunar's daemon", [&] {
            return text::contains(desktop.run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                               "/", "org.freedesktop.DBus.NameHasOwner", "string:org.xfce.Thunar"}),
                                  "true");
        });
        desktop.launch({"thunar", safe.parent_path()});
        desktop.waitForWindow("safes - Thunar");
        waitForListed(safe);
    }

    void safeDriver(std::string_view command, const Path& first, const Path& second) {
        desktop.run({"sh", "-c",
                     fmt::format("echo 'correct horse' | '{}' {} '{}' '{}'", PARVEX_SAFE_DRIVER, command,
                                 first.string(), second.string())});
    }

    /// Once Thunar has seen the latest write, the window of its folder lists the file at its size. Thunar may also
    /// go on listing, without its details, a hidden item of the writer's that came and went before Thunar looked at
    /// it; its status line then counts one file more, of no size. So the sizes of what it lists add up to the file's.
    void waitForListed(const Path& file) {
        const std::string size = std::to_string(std::filesystem::file_size(file));
        std::string status;
        try {
            desktop.waitUntil(fmt::format("Thunar to list {} at {} bytes", lastComponent(file), size), [&] {
                status = readFile(statusFile);
                return text::contains(status, fmt::format(": {} bytes", size));
            });
        } catch (const std::runtime_error& error) {
            std::string listing;
            for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
                listing += fmt::format(" \"{}\"", lastComponent(entry.path()));
            }
            throw std::runtime_error(
                fmt::format("{}\nThunar's status lines: {}\nIn the folder:{}", error.what(), status, listing));
        }
    }

    PrivateDesktop desktop;
    const Path plugIns = desktop.home() / ".cache/no-plug-ins";
    const Path statusFile = desktop.home() / ".cache/status";
    const Path safe = desktop.home() / "safes/MySafe.safe";
};

TEST_F(SafeInThunarTest, AFileThatARestoreReplacesStaysListed) {
    const Path restored = desktop.home() / "restored";
    writeFile(restored / "notes.txt", "edited");
    desktop.run({"thunar", restored});
    desktop.waitForWindow("restored - Thunar");
    waitForListed(restored / "notes.txt");
    safeDriver("replace", safe, restored);
    waitForListed(restored / "notes.txt");
}

TEST_F(SafeInThunarTest, ASafeStaysListedWhenItIsWrittenOverOrAddedTo) {
    safeDriver("add", safe, desktop.home() / "plain/more.txt");
    waitForListed(safe);
    safeDriver("create", safe, desktop.home() / "plain/more.txt");
    waitForListed(safe);
    safeDriver("add", safe, desktop.home() / "plain/notes.txt");
    waitForListed(safe);
}

/// The application sees none of the places where a 7-Zip helper is looked for.
class ThunarWithoutSevenZipTest : public ThunarTest {
protected:
    ThunarWithoutSevenZipTest() {
        applicationWrapper = {"unshare", "-rm", "sh", "-c",
                              "for tool in /usr/bin/7zz /usr/bin/7z /usr/local/bin/7zz /usr/local/bin/7z; do "
                              "if [ -e $tool ]; then mount --bind /dev/null $tool || exit; fi; done; exec \"$0\""};
    }

    void SetUp() override {
        // Hiding the helpers takes a private mount table, which some machines give no unprivileged process.
        if (std::system("unshare -rm true >/dev/null 2>&1") != 0) {
            GTEST_SKIP()
                << "This machine gives no user a namespace of its own, in which the 7-Zip helpers could be hidden.";
        }
        ThunarTest::SetUp();
    }
};

TEST_F(ThunarWithoutSevenZipTest, A7zArchiveSaysWhatIsMissingAndMakesNothing) {
    const Path file = desktop.home() / "plain/notes.txt";
    writeFile(file, "secret");
    show(file);
    openContextMenu();
    choose("Compress / Encrypt");
    choose("Encrypt/Compress to New File");
    desktop.waitForControl("Compress (no password)");
    const auto shown = desktop.controls();
    desktop.click(*std::ranges::find(shown, "7z", &Control::name)); // the first is the encrypted one
    type("Password", "correct horse");
    type("Confirm Password", "correct horse");
    desktop.click("Encrypt");
    desktop.pressKey("Encrypt to New File", "Return");
    desktop.waitForControl("7z and AES-ZIP need a 7-Zip command-line helper. Install 7zz/7z or bundle 7zz with the "
                           "app, then try again.");
    EXPECT_EQ(treeOf(file.parent_path()).size(), 1);
}

/// The plug-in, loaded by a Thunar whose thunarx is of another version than the one it was built for.
class ThunarOfAnotherVersionTest : public ThunarTest {
protected:
    ThunarOfAnotherVersionTest() { thunarEnvironment = {"PARVEX_THUNARX_MISMATCH=1"}; }
};

TEST_F(ThunarOfAnotherVersionTest, ThePlugInSaysWhyAndOffersNothing) {
    desktop.waitUntil("the plug-in to refuse the version", [&] {
        return text::contains(desktop.output(), "file manager extension: Thunarx version mismatch");
    });
    writeFile(desktop.home() / "plain/notes.txt", "");
    show(desktop.home() / "plain/notes.txt");
    openContextMenu({"Rename"});
    EXPECT_THAT(menus(), Not(HasSubstr("New File in")));
    EXPECT_THAT(desktop.output(), Not(HasSubstr("CRITICAL")));
}

/// xfdesktop loads the same plug-in. It shows no submenus, and beside the files of the desktop folder it has icons
/// for places elsewhere: File System, then Home.
class XfdesktopTest : public ThunarTest {
protected:
    void SetUp() override {
        ThunarTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        writeFile(desktop.home() / "Desktop/notes.txt", "on the desktop");
        desktop.launch({"env", "LD_PRELOAD=" PARVEX_THUNAR_PROBE, "NO_AT_BRIDGE=1",
                        "PARVEX_THUNAR_MENUS=" + menusFile.string(),
                        "PARVEX_THUNAR_PLUG_INS=" +
                            (desktop.home() / "Applications/Parvex Pro.app/Contents/Library/Thunar").string(),
                        "xfdesktop"});
    }

    /// Of the icon in that place of the first column, once the desktop has drawn it and the extension has started.
    void openIconMenu(const std::string& y, std::string_view expected) {
        desktop.waitUntil(expected, [&] {
            closeMenus();
            desktop.xdotool({"mousemove", "70", y, "click", "3"});
            std::ignore = waitUntil([&] { return !menus().empty(); }, 5s);
            return text::contains(menus(), expected);
        });
    }

    const std::string homeIcon = "180";
    const std::string notesIcon = "285";
};

TEST_F(XfdesktopTest, HomeMakesItsFileAtHomeAndAFileOnTheDesktopOffersTheSafeActionsWithoutASubmenu) {
    // Thunar shows the home folder, and the desktop its own: neither needs another window.
    const std::string windows = thunarWindows();
    openIconMenu(homeIcon, "New File in \"home\"");
    choose("New File in \"home\"");
    waitForFile(desktop.home() / "Untitled.txt", "");
    EXPECT_FALSE(std::filesystem::exists(desktop.home().parent_path() / "Untitled.txt"));
    waitForNewFile();
    EXPECT_EQ(thunarWindows(), windows);

    // A file made on the desktop is shown there, among its icons, and in no window.
    openIconMenu(notesIcon, "New File in \"Desktop\"");
    choose("New File in \"Desktop\"");
    waitForFile(desktop.home() / "Desktop/Untitled.txt", "");
    desktop.waitUntil("the second new file to be shown", [&] {
        return std::ranges::count(text::split(desktop.output(), '\n', text::EmptyPieces::drop), true,
                                  [](auto line) { return text::contains(line, "new file completed count=1"); }) == 2;
    });
    EXPECT_EQ(thunarWindows(), windows);
    EXPECT_FALSE(desktop.findWindow("Desktop - Thunar"));
    desktop.saveScreenshot(desktop.snapshotFolder() / "new-file-on-the-desktop.png");

    openIconMenu(notesIcon, "Copy Path");
    EXPECT_THAT(menus(), Not(HasSubstr("Compress / Encrypt")));
    choose("Encrypt/Compress to New File");
    desktop.waitForControl("Confirm Password");
}

} // namespace
} // namespace parvex::test
