#include "libs/foundation/Text.h"
#include "tests/desktop/PrivateDesktop.h"
#include "tests/support/SourcePath.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>

namespace parvex::test {
namespace {

/// The bundle as `make install` puts it into a user's home, opened the way a file manager opens a file.
class InstallTest : public testing::Test {
protected:
    InstallTest() {
        // In place of the system's own folder.
        desktop.environment()["THUNAR_PLUGIN_FOLDER"] = plugins.string();
        writeFile(safe, readFile(sourcePath("libs/secure-archive/tests/fixtures/sample.safe")));
        writeFile(package, std::string("\0\x01\x02", 3));
    }

    std::string defaultFor(const std::string& type) {
        return std::string(text::trimmed(desktop.run({"xdg-mime", "query", "default", type})));
    }

    static std::vector<std::string> listFolder(const Path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }

    std::string typeOf(const Path& file) { return desktop.run({"gio", "info", "-a", "standard::content-type", file}); }

    /// The icon names that the file manager and the desktop look up, best first.
    std::vector<std::string> iconNamesOf(const Path& file) {
        const std::string info = desktop.run({"gio", "info", "-a", "standard::icon", file});
        const std::string_view field = "standard::icon: ";
        const auto start = info.find(field);
        if (start == std::string::npos) {
            return {};
        }
        const std::string names = info.substr(start + field.size(), info.find('\n', start) - start - field.size());
        std::vector<std::string> result;
        for (const std::string_view name : text::split(names, ',', text::EmptyPieces::drop)) {
            result.emplace_back(text::trimmed(name));
        }
        return result;
    }

    Path typeIcon(const std::string& name) {
        return desktop.home() / ".local/share/icons/hicolor/scalable/mimetypes" / (name + ".svg");
    }

    std::string installer(const std::string& command, const Path& bundle = PrivateDesktop::builtBundle()) {
        std::vector<std::string> arguments{sourcePath("scripts/install-bundle"), command};
        if (command == "install") {
            arguments.push_back(bundle);
        }
        return desktop.run(arguments);
    }

    void openTheSafe() {
        desktop.run({"gio", "open", safe});
        desktop.waitForControl("Password");
        desktop.click("Cancel");
        desktop.waitUntil("the password prompt to close", [&] {
            const auto controls = desktop.controls();
            return std::ranges::none_of(controls, [](const Control& control) { return control.name == "Password"; });
        });
    }

    PrivateDesktop desktop;
    Path safe = desktop.home() / "Tax #1.safe";
    Path package = desktop.home() / "notes.qnpocket";
    Path installed = desktop.home() / "Applications/Parvex Pro.app";
    Path plugins = desktop.home() / "thunarx";
    Path entry = desktop.home() / ".local/share/applications/com.vellomarco.ParvexPro.desktop";
    Path icon = desktop.home() / ".local/share/icons/hicolor/scalable/apps/com.vellomarco.ParvexPro.svg";
    Path loginItem = desktop.home() / ".config/autostart/com.vellomarco.ParvexPro.desktop";
};

TEST_F(InstallTest, AnOpenedSafeReachesTheInstalledApplicationAlsoWhenItRunsAndUninstallingKeepsTheSettings) {
    // The bundle's path is a link to its version beside it, also where an earlier installation left a folder, and
    // installing again leaves only the new version.
    std::filesystem::create_directories(installed.parent_path());
    std::filesystem::copy(PrivateDesktop::builtBundle(), installed, std::filesystem::copy_options::recursive);
    installer("install");
    installer("install");
    ASSERT_TRUE(std::filesystem::is_symlink(installed));
    const std::string version = std::filesystem::read_symlink(installed).string();
    EXPECT_THAT(version, testing::StartsWith(".Parvex Pro.app-"));
    EXPECT_THAT(listFolder(installed.parent_path()), testing::ElementsAre(version, "Parvex Pro.app"));
    EXPECT_TRUE(std::filesystem::exists(installed / "Contents/MacOS/ParvexPro"));
    EXPECT_TRUE(std::filesystem::exists(icon));
    EXPECT_TRUE(std::filesystem::exists(plugins / "thunar-parvex.so"));
    EXPECT_THAT(typeOf(safe), testing::HasSubstr("application/x-parvex-safe"));
    EXPECT_THAT(typeOf(package), testing::HasSubstr("application/x-secure-pocket-package"));
    // Each type's own icon is in the theme, and no generic one that a theme has comes before it.
    for (const auto& [file, name] : {std::pair{safe, std::string("application-x-parvex-safe")},
                                     std::pair{package, std::string("application-x-secure-pocket-package")}}) {
        EXPECT_THAT(iconNamesOf(file), testing::ElementsAre(name, name + "-symbolic"));
        EXPECT_TRUE(std::filesystem::exists(typeIcon(name))) << name;
    }
    for (const std::string type :
         {"application/x-parvex-safe", "application/x-secure-pocket-package", "x-scheme-handler/tollickpro"}) {
        EXPECT_EQ(defaultFor(type), "com.vellomarco.ParvexPro.desktop") << type;
    }
    // The relay links of the Finder extension are never registered.
    EXPECT_EQ(defaultFor("x-scheme-handler/com.vellomarco.ParvexPro"), "");

    openTheSafe();
    // Now it runs, and the second start hands the file over to it.
    openTheSafe();
    desktop.chooseFromStatusMenu({"Settings", "Start at Login"});
    desktop.waitUntil("the login item", [&] { return std::filesystem::exists(loginItem); });
    // It starts the program by the link, and so whichever version an update put there.
    EXPECT_THAT(readFile(loginItem), testing::HasSubstr("Exec=\"" + (installed / "Contents/MacOS/ParvexPro").string()));
    desktop.chooseFromStatusMenu({"Quit"});
    desktop.waitUntil("the application to end", [&] { return !desktop.isMenuOpen() && desktop.controls().empty(); });

    const Path settings = desktop.home() / ".config/parvex";
    EXPECT_TRUE(std::filesystem::exists(settings));
    // What an installation cut short leaves beside the link goes too: here the old folder that it had moved aside.
    std::filesystem::copy(PrivateDesktop::builtBundle(), installed.parent_path() / ".Parvex Pro.app.former",
                          std::filesystem::copy_options::recursive);
    installer("uninstall");
    for (const Path& gone : {installed, entry, icon, plugins / "thunar-parvex.so", loginItem,
                             typeIcon("application-x-parvex-safe"), typeIcon("application-x-secure-pocket-package")}) {
        EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
    }
    EXPECT_THAT(listFolder(installed.parent_path()), testing::IsEmpty());
    EXPECT_THAT(readFile(desktop.home() / ".config/mimeapps.list"),
                testing::Not(testing::HasSubstr("com.vellomarco.ParvexPro")));
    EXPECT_THAT(typeOf(safe), testing::Not(testing::HasSubstr("application/x-parvex-safe")));
    EXPECT_TRUE(std::filesystem::exists(settings));

    // A login item of another copy is not ours to remove.
    const std::string otherCopy =
        "[Desktop Entry]\nType=Application\nExec=\"/opt/Parvex Pro.app/Contents/MacOS/ParvexPro\"\n";
    writeFile(loginItem, otherCopy);
    installer("uninstall");
    EXPECT_EQ(readFile(loginItem), otherCopy);
}

TEST_F(InstallTest, AnInstallationAfterAConversionCutShortKeepsTheOldFolderToStartEvenWhenItFails) {
    // A conversion cut short between its two renames left the old folder aside and nothing at the path.
    const Path former = installed.parent_path() / ".Parvex Pro.app.former";
    std::filesystem::create_directories(installed.parent_path());
    std::filesystem::copy(PrivateDesktop::builtBundle(), former, std::filesystem::copy_options::recursive);
    // The next installation fails as a full disk fails it, while it copies the new version.
    const TemporaryFolder tools;
    tools.writeExecutable("cp", "#!/bin/sh\necho 'cp: No space left on device' >&2\nexit 1\n");
    const char* path = std::getenv("PATH");
    desktop.environment()["PATH"] = tools.path().string() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
    EXPECT_THROW(installer("install"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::is_symlink(installed));
    EXPECT_TRUE(std::filesystem::exists(installed / "Contents/MacOS/ParvexPro"));
    EXPECT_THAT(listFolder(installed.parent_path()), testing::ElementsAre("Parvex Pro.app"));

    // With room again the folder becomes the link as any folder does; one aside beside the link is an older leftover.
    desktop.environment().erase("PATH");
    installer("install");
    std::filesystem::copy(PrivateDesktop::builtBundle(), former, std::filesystem::copy_options::recursive);
    installer("install");
    ASSERT_TRUE(std::filesystem::is_symlink(installed));
    EXPECT_THAT(listFolder(installed.parent_path()),
                testing::ElementsAre(std::filesystem::read_symlink(installed).string(), "Parvex Pro.app"));
    EXPECT_TRUE(std::filesystem::exists(installed / "Contents/MacOS/ParvexPro"));
}

TEST_F(InstallTest, ReplacingTheLinkRemovesOnlyAVersionOfOursThatItLedTo) {
    const Path applications = installed.parent_path();
    const Path outside = desktop.home() / "Documents";
    std::filesystem::create_directories(applications / ".Parvex Pro.app-");
    const std::string uuid = "6F1E2A9C-3B7D-4C55-9E0A-1D2C3B4A5F60";
    // A version that no link leads to is left for the program's sweep.
    const Path unlinked = applications / (".Parvex Pro.app-" + uuid);
    writeFile(unlinked / "kept.txt", "kept");
    struct Planted {
        std::string text;
        Path leadsTo;
        bool isOurs;
    };
    for (const auto& [text, leadsTo, isOurs] : {
             Planted{".Parvex Pro.app-/../../Documents", outside, false},
             Planted{".Parvex Pro.app-" + uuid + ".kept", applications / (".Parvex Pro.app-" + uuid + ".kept"), false},
             // Not a version's name, nor that of the version whose name lacks the newline.
             Planted{".Parvex Pro.app-" + uuid + "\n", applications / (".Parvex Pro.app-" + uuid + "\n"), false},
             // The program takes a UUID in either case for a version's.
             Planted{".Parvex Pro.app-" + text::lowercased(uuid),
                     applications / (".Parvex Pro.app-" + text::lowercased(uuid)), true},
         }) {
        writeFile(leadsTo / "kept.txt", "kept");
        std::filesystem::remove(installed);
        std::filesystem::create_symlink(text, installed);
        installer("install");
        EXPECT_NE(std::filesystem::read_symlink(installed).string(), text);
        EXPECT_EQ(std::filesystem::exists(leadsTo / "kept.txt"), !isOurs) << text;
    }
    EXPECT_TRUE(std::filesystem::exists(applications / ".Parvex Pro.app-"));
    EXPECT_TRUE(std::filesystem::exists(unlinked / "kept.txt"));
}

TEST_F(InstallTest, InstallingFromTheInstalledApplicationKeepsItToStart) {
    installer("install");
    // The bundle given is the link whose version this installation replaces.
    installer("install", installed);
    ASSERT_TRUE(std::filesystem::is_symlink(installed));
    const std::string version = std::filesystem::read_symlink(installed).string();
    EXPECT_THAT(listFolder(installed.parent_path()), testing::ElementsAre(version, "Parvex Pro.app"));
    EXPECT_TRUE(std::filesystem::is_directory(installed.parent_path() / version));
    EXPECT_TRUE(std::filesystem::exists(installed / "Contents/MacOS/ParvexPro"));
}

TEST_F(InstallTest, AnInstallationWaitsForOneAtWorkAndLeavesAWholeCopyToStart) {
    installer("install");
    // The first installation copies the whole bundle, and goes on only once the second waits for it or has begun a
    // copy of its own in the same place, which fails when the first has ended. Other files are copied as they are.
    const TemporaryFolder steps;
    const TemporaryFolder tools;
    constexpr std::string_view copy = R"sh(#!/bin/sh
steps='@STEPS@'
for argument; do last=$argument; done
case $last in *.installing) ;; *) exec /bin/cp "$@" ;; esac
if mkdir "$steps/first"; then
    /bin/cp "$@" || exit
    touch "$steps/copied"
    inode=:$(stat -c %i "$HOME/Applications")
    until [ -e "$steps/second" ] || awk -v inode="$inode" '$2 == "->" && $3 == "FLOCK" &&
        substr($7, length($7) - length(inode) + 1) == inode { found = 1 } END { exit !found }' /proc/locks; do
        sleep 0.01
    done
else
    mkdir -p "$last" && touch "$steps/second"
    until [ -e "$steps/first-ended" ]; do sleep 0.01; done
    exit 1
fi
)sh";
    tools.writeExecutable("cp", text::replacingAll(copy, "@STEPS@", steps.path().string()));
    const char* path = std::getenv("PATH");
    desktop.environment()["PATH"] = tools.path().string() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
    const std::vector<std::string> install{sourcePath("scripts/install-bundle"), "install",
                                           PrivateDesktop::builtBundle()};
    ChildProcess& first = desktop.launch(install);
    desktop.waitUntil("the first installation's copy",
                      [&] { return std::filesystem::exists(steps.path() / "copied"); });
    ChildProcess& second = desktop.launch(install);
    EXPECT_EQ(first.wait(), 0);
    writeFile(steps.path() / "first-ended", "");
    EXPECT_EQ(second.wait(), 1);
    ASSERT_TRUE(std::filesystem::is_symlink(installed));
    EXPECT_TRUE(std::filesystem::exists(installed / "Contents/MacOS/ParvexPro"));
}

TEST_F(InstallTest, AnIconCacheOfTheUsersOwnKeepsItsIconsAndFollowsOurs) {
    const Path theme = desktop.home() / ".local/share/icons/hicolor";
    const Path cache = theme / "icon-theme.cache";
    const Path theirs = theme / "scalable/apps/their-app.svg";
    writeFile(theirs, readFile(sourcePath("packaging/linux/ParvexPro.svg")));
    // As other applications leave it: a user's theme folder has no index of its own.
    desktop.run({"gtk-update-icon-cache", "--ignore-theme-index", "--quiet", theme});
    // GTK trusts a cache that is not older than its folder, to the second.
    const auto current = [&] {
        const auto seconds = [](const Path& path) {
            return std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(path));
        };
        return seconds(cache) >= seconds(theme);
    };
    const auto names = [&](const std::string& name) { return text::contains(readFile(cache), name); };

    installer("install");
    EXPECT_TRUE(current());
    EXPECT_TRUE(names("application-x-parvex-safe") && names("application-x-secure-pocket-package"));
    EXPECT_TRUE(names("their-app"));

    installer("uninstall");
    EXPECT_TRUE(current());
    EXPECT_FALSE(names("application-x-parvex-safe") || names("application-x-secure-pocket-package"));
    EXPECT_TRUE(names("their-app"));
    EXPECT_TRUE(std::filesystem::exists(theirs));
}

} // namespace
} // namespace parvex::test
