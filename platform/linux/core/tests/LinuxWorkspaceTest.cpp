#include "platform/linux/core/tests/CoreServicesFixture.h"
#include "tests/support/ChildProcess.h"

#include <csignal>

#include <unistd.h>

namespace parvex::platform {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class LinuxWorkspaceTest : public CoreServicesFixture {
protected:
    /// A program that notes its arguments in "calls", a line for each start.
    void writeRecorder(const Path& path, int status = 0) const {
        disk.writeExecutable(path, fmt::format("#!/bin/sh\necho \"$(printf '<%s>' \"$@\")\" >>'{}'\nexit {}\n",
                                               (disk / "calls").string(), status));
    }

    std::vector<std::string> calls(std::size_t count) {
        std::vector<std::string> lines;
        EXPECT_TRUE(runUntil([&] {
            std::istringstream contents(disk.exists("calls") ? disk.read("calls") : "");
            lines.clear();
            for (std::string line; std::getline(contents, line);) {
                lines.push_back(line);
            }
            return lines.size() >= count;
        }));
        disk.remove("calls");
        return lines;
    }

    Path writeEntry(const std::string& identifier, const std::string& lines, const Path& data = "system") const {
        return disk.write(data / "applications" / (identifier + ".desktop"),
                          "[Desktop Entry]\nType=Application\n" + lines);
    }

    std::unique_ptr<test::ChildProcess> startSleeperAt(const Path& program) const {
        disk.writeExecutable(program, test::readFile("/bin/sleep"));
        auto child = std::make_unique<test::ChildProcess>(std::vector<std::string>{disk / program, "600"});
        const Path link = fmt::format("/proc/{}/exe", child->identifier());
        EXPECT_TRUE(test::waitUntil([&] { return core.files.linkDestination(link) == disk / program; }));
        return child;
    }

    /// The failure, if any.
    std::optional<std::string> openApplication(const Path& application, const OpenOptions& options) {
        std::optional<std::optional<std::string>> outcome;
        workspace.openApplication(application, options, [&](const auto& failure) { outcome.emplace(failure); });
        EXPECT_TRUE(runUntil([&] { return outcome.has_value(); }));
        return outcome.value();
    }

    Workspace& workspace = core.workspace;
    const std::vector<Url> urls{Url::fromPath("/a b/$(c)"), *Url::parse("x://y")};
};

TEST_F(LinuxWorkspaceTest, FindsInstalledBundlesWithTheRunningCopyFirst) {
    const Path copy = writeBundle("home/Applications/Copy.app", "test.own");
    const Path sibling = writeBundle("home/Applications/Sibling.app", "test.sibling");
    disk.write("home/Applications/Broken.app/Contents/Info.plist", "<plist");

    EXPECT_THAT(workspace.applicationPaths("test.own"), ElementsAre(core.bundle.path, copy));
    EXPECT_THAT(workspace.applicationPaths("test.sibling"), ElementsAre(sibling));
    EXPECT_THAT(workspace.applicationPaths("test.absent"), IsEmpty());
    EXPECT_EQ(workspace.applicationAt(sibling).value().name, "Sibling");
}

// Installed as a link to its version beside it, as an update leaves it, the running copy is found once, by its link.
TEST_F(LinuxWorkspaceTest, FindsARunningCopyThatALinkLeadsToOnce) {
    const std::string version = ".Linked.app-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E";
    writeBundle("home/Applications/" + version, "test.linked");
    const Path link = disk.makeLink("home/Applications/Linked.app", version);
    CoreServices linked{link};

    EXPECT_THAT(linked.workspace.applicationPaths("test.linked"), ElementsAre(link));
}

TEST_F(LinuxWorkspaceTest, NamesABundleByItsFirstNameThatIsNotEmpty) {
    const std::vector<std::pair<Value::Object, std::string>> cases{
        {{{"CFBundleDisplayName", "Shown"}, {"CFBundleName", "Named"}}, "Shown"},
        {{{"CFBundleDisplayName", ""}, {"CFBundleName", "Named"}}, "Named"},
        {{{"CFBundleDisplayName", ""}, {"CFBundleName", ""}}, "Example"},
    };
    for (const auto& [names, expected] : cases) {
        Value::Object info = names;
        info.push_back({"CFBundleIdentifier", "test.example"});
        disk.write("home/Applications/Example.app/Contents/Info.plist", asText(plist::write(info, plist::Format::xml)));
        EXPECT_EQ(workspace.applicationAt(disk / "home/Applications/Example.app").value().name, expected);
    }
}

TEST_F(LinuxWorkspaceTest, TheUsersDesktopEntryHidesTheSystems) {
    writeEntry("editor", "Name=System");
    writeEntry("gone", "Name=Gone");
    writeEntry("gone", "Hidden=true", "home/.local/share");
    const Path own = writeEntry("editor", "Name[de]=Nein\nName = My\\sEditor\n[Desktop Action new]\nHidden=true",
                                "home/.local/share");

    EXPECT_THAT(workspace.applicationPaths("editor"), ElementsAre(own));
    EXPECT_EQ(workspace.applicationAt(own).value().name, "My Editor");
    EXPECT_THAT(workspace.applicationPaths("gone"), IsEmpty());
    EXPECT_THAT(workspace.applicationPaths("../applications/editor"), IsEmpty());
}

TEST_F(LinuxWorkspaceTest, PicksTheSmallestIconThatIsLargeEnough) {
    const Path entry = writeEntry("editor", "Icon=pen");
    for (const std::string size : {"16x16", "48x48", "128x128"}) {
        disk.write("system/icons/hicolor/" + size + "/apps/pen.png", size);
    }

    EXPECT_EQ(workspace.applicationIcon(entry, 32), toBytes("48x48"));
    EXPECT_EQ(workspace.applicationIcon(entry, 512), toBytes("128x128"));
    EXPECT_EQ(workspace.applicationIcon(writeEntry("bare", ""), 32), std::nullopt);
}

TEST_F(LinuxWorkspaceTest, FollowsARunningBundleUntilItIsTerminated) {
    // The table lists every process of the machine, so another run of this test beside it must not answer too.
    const std::string identifier = fmt::format("test.sleeper-{}", ::getpid());
    const Path bundle = writeBundle("A (1).app", identifier);
    const Date before = core.scheduler.now();
    const auto child = startSleeperAt(bundle / "Contents/MacOS/Program");
    const auto tool = startSleeperAt(bundle / "Contents/MacOS/Tool");
    disk.remove(bundle / "Contents/MacOS/Program"); // as an update does

    const auto running = workspace.runningApplications(identifier);
    ASSERT_EQ(running.size(), 1U);
    EXPECT_EQ(running[0].processIdentifier, child->identifier());
    EXPECT_EQ(running[0].bundlePath, bundle);
    EXPECT_GT(running[0].launchDate, before - 2s);
    EXPECT_LT(running[0].launchDate, core.scheduler.now() + 2s);

    EXPECT_TRUE(workspace.terminate(child->identifier()));
    EXPECT_TRUE(runUntil([&] { return !workspace.runningApplication(child->identifier()); })) << "before it is reaped";
    EXPECT_EQ(child->wait(), 128 + SIGTERM);
    EXPECT_TRUE(workspace.forceTerminate(tool->identifier()));
    EXPECT_EQ(tool->wait(), 128 + SIGKILL);
    EXPECT_FALSE(workspace.terminate(0));
}

// Installed as a link to its version beside it, as an update leaves it, a copy runs from that version: it is known as
// running, by its link.
TEST_F(LinuxWorkspaceTest, KnowsACopyRunningFromTheVersionThatItsLinkLeadsTo) {
    // The table lists every process of the machine, so another run of this test beside it must not answer too.
    const std::string identifier = fmt::format("test.linked-{}", ::getpid());
    const std::string version = ".Linked.app-0B8E1D2C-5F6A-4B7C-8D9E-0F1A2B3C4D5E";
    writeBundle("home/Applications/" + version, identifier);
    const Path link = disk.makeLink("home/Applications/Linked.app", version);
    const auto child = startSleeperAt(Path("home/Applications") / version / "Contents/MacOS/Program");

    const auto running = workspace.runningApplications(identifier);
    ASSERT_EQ(running.size(), 1U);
    EXPECT_EQ(running[0].processIdentifier, child->identifier());
    EXPECT_EQ(running[0].bundlePath, link);
    EXPECT_EQ(workspace.runningApplication(child->identifier()).value().bundleIdentifier, identifier);

    // A folder of that form that no link leads to is no bundle.
    disk.remove(link);
    EXPECT_THAT(workspace.runningApplications(identifier), IsEmpty());
}

TEST_F(LinuxWorkspaceTest, KnowsAProcessByTheEntryThatStartsItsProgramItself) {
    const auto child = startSleeperAt("bin/player");
    EXPECT_EQ(workspace.runningApplication(child->identifier()).value().bundleIdentifier, std::nullopt);

    writeEntry("a-settings", "Exec=player --settings");
    writeEntry("a-script", "Exec=player script.py");
    writeEntry("org.player", "Exec=player %U");

    EXPECT_EQ(workspace.runningApplication(child->identifier()).value().bundleIdentifier, "org.player");
    EXPECT_EQ(workspace.runningApplications("org.player").size(), 1U);
    EXPECT_THAT(workspace.runningApplications("a-script"), IsEmpty());
}

TEST_F(LinuxWorkspaceTest, LaunchesABundleUnlessAnInstanceTakesTheUrls) {
    writeRecorder(core.bundle.executable());
    EXPECT_EQ(openApplication(core.bundle.path, {.urls = {urls[1]}, .arguments = {"--first"}}), std::nullopt);
    EXPECT_THAT(calls(1), ElementsAre("<--first><x://y>"));

    std::vector<Url> received;
    const auto receiving = core.openedUrls.receive([&](const auto& opened) { received = opened; });
    EXPECT_EQ(openApplication(core.bundle.path, {.urls = urls}), std::nullopt);
    EXPECT_TRUE(runUntil([&] { return received == urls; }));

    EXPECT_EQ(openApplication(core.bundle.path, {.urls = {*Url::parse("x://new")}, .createsNewInstance = true}),
              std::nullopt);
    EXPECT_THAT(calls(1), ElementsAre("<x://new>"));
}

TEST_F(LinuxWorkspaceTest, LaunchesAnEntryByItsExecLine) {
    writeRecorder("bin/editor");
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"editor %U --last", {"</a b/$(c)><x://y><--last>"}},
        {"editor %i %u", {"</a b/$(c)>", "<x://y>"}},
        {R"(editor "a \\"b\\" 100%%" 'cat %f')", {R"(<a "b" 100%><cat ></a b/$(c)><x://y>)"}},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(openApplication(writeEntry("editor", "Exec=" + line), {.urls = urls}), std::nullopt);
        EXPECT_THAT(calls(expected.size()), testing::UnorderedElementsAreArray(expected)) << line;
    }
}

TEST_F(LinuxWorkspaceTest, ReportsWhatCannotBeLaunched) {
    for (const Path& application : {disk / "Absent.app", core.bundle.path, writeEntry("absent", "Exec=absent-program"),
                                    writeEntry("broken", "Exec=true \"open"), disk.write("notes.txt")}) {
        EXPECT_NE(openApplication(application, {}), std::nullopt) << application;
    }
}

TEST_F(LinuxWorkspaceTest, OpensOnlyWhatHasAHandler) {
    writeRecorder("bin/xdg-open");
    writeEntry("browser", "Exec=true %u");
    disk.write("home/.config/mimeapps.list", "[Default Applications]\nx-scheme-handler/x=browser.desktop\n");

    EXPECT_FALSE(workspace.canOpen(*Url::parse("x-apple.systempreferences:pane")));
    EXPECT_FALSE(workspace.open(*Url::parse("x-apple.systempreferences:pane")));
    EXPECT_FALSE(workspace.canOpen(Url::fromPath(disk / "absent")));
    EXPECT_FALSE(workspace.open(Url::fromPath(disk / "absent")));
    EXPECT_TRUE(workspace.canOpen(urls[1]));
    EXPECT_TRUE(workspace.open(urls[1]));
    EXPECT_THAT(calls(1), ElementsAre("<x://y>"));
}

TEST_F(LinuxWorkspaceTest, DoesNotOpenThroughAHandlerThatIsGone) {
    writeRecorder("bin/xdg-open");
    writeEntry("uninstalled-mail", "Exec=uninstalled-mail %u");
    disk.write("system/applications/defaults.list",
               "[Default Applications]\nx-scheme-handler/mailto=uninstalled-mail.desktop\n"
               "x-scheme-handler/x=removed-browser.desktop\n");

    EXPECT_FALSE(workspace.open(*Url::parse("mailto:support@example.com")));
    EXPECT_FALSE(workspace.open(urls[1]));
    EXPECT_FALSE(disk.exists("calls"));
}

TEST_F(LinuxWorkspaceTest, AsksForTheDefaultHandlerAgainOnlyWhenWhatItReadsChanges) {
    disk.writeExecutable("bin/xdg-mime", fmt::format("#!/bin/sh\necho \"$*\" >>'{}'\nexec /usr/bin/xdg-mime \"$@\"\n",
                                                     (disk / "calls").string()));
    writeEntry("browser", "Exec=true %u");
    const Path list =
        disk.write("home/.config/mimeapps.list", "[Default Applications]\nx-scheme-handler/x=browser.desktop\n");
    const std::string asked = "query default x-scheme-handler/x";
    environment.set("XDG_CURRENT_DESKTOP", std::nullopt);

    EXPECT_TRUE(workspace.canOpen(urls[1]));
    EXPECT_TRUE(workspace.canOpen(urls[1]));
    EXPECT_THAT(calls(1), ElementsAre(asked));
    core.files.setModificationDate(list, core.files.status(list)->modified + 1s);
    EXPECT_TRUE(workspace.canOpen(urls[1]));
    EXPECT_THAT(calls(1), ElementsAre(asked));

    // A desktop's own list is read once that desktop is named; an entry it names counts once it is installed.
    disk.write("home/.config/xfce-mimeapps.list", "[Default Applications]\nx-scheme-handler/x=gone.desktop\n");
    EXPECT_TRUE(workspace.canOpen(urls[1]));
    EXPECT_FALSE(disk.exists("calls"));
    environment.set("XDG_CURRENT_DESKTOP", "XFCE");
    EXPECT_TRUE(workspace.canOpen(urls[1]));
    EXPECT_THAT(calls(1), ElementsAre(asked));
    writeEntry("gone", "Exec=true %u");
    EXPECT_TRUE(workspace.canOpen(urls[1]));
    EXPECT_THAT(calls(1), ElementsAre(asked));
}

TEST_F(LinuxWorkspaceTest, OpensTheDesktopsOwnSettingsWhereItHasThem) {
    const Url appearance = *Url::parse("x-apple.systempreferences:com.apple.Appearance-Settings.extension");
    writeRecorder("bin/gnome-control-center");
    environment.set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");

    EXPECT_TRUE(workspace.canOpen(appearance));
    EXPECT_TRUE(workspace.open(appearance));
    EXPECT_THAT(calls(1), ElementsAre("<background>"));
    EXPECT_TRUE(workspace.open(Url::fromPath("/System/Applications/System Settings.app")));
    EXPECT_THAT(calls(1), ElementsAre("<>"));
    const Url privacy = *Url::parse("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture");
    EXPECT_FALSE(workspace.canOpen(privacy));
    EXPECT_FALSE(workspace.open(privacy));
    // A desktop whose settings program is not installed, whatever this machine has.
    DesktopFolders onlyOurPrograms = core.desktopFolders;
    onlyOurPrograms.programs = {disk / "bin"};
    const LinuxWorkspace elsewhere(core.files, core.scheduler, core.processes, core.openedUrls, core.bundle,
                                   core.folders, onlyOurPrograms);
    environment.set("XDG_CURRENT_DESKTOP", "XFCE");
    EXPECT_FALSE(elsewhere.canOpen(appearance));
    environment.set("XDG_CURRENT_DESKTOP", "GNOME");
    EXPECT_TRUE(workspace.canOpen(appearance));
    environment.set("XDG_CURRENT_DESKTOP", "unknown");
    EXPECT_FALSE(workspace.canOpen(appearance));
    EXPECT_FALSE(workspace.open(appearance));
}

TEST_F(LinuxWorkspaceTest, RevealsInAWindowThatShowsTheFolderOrThroughTheFileManagerOrElseOpensTheFolder) {
    using testing::HasSubstr;
    const auto asked = [](std::string_view name) {
        return testing::AllOf(HasSubstr(fmt::format("<--dest={}>", name)),
                              HasSubstr("ShowItems><array:string:file:///f/a%2Cb,file:///f/c%20d>"));
    };
    writeRecorder("bin/xdg-open");
    writeRecorder("bin/dbus-send");
    workspace.reveal({"/f/a,b", "/f/c d"});
    EXPECT_THAT(calls(1), ElementsAre(asked("com.vellomarco.ParvexPro.FileManagerWindows")));

    // The folder is the desktop's, whose icons show them without a window.
    const auto failWhere = [&](std::string_view pattern) {
        core.scheduler.waitForBackgroundJobs();
        disk.writeExecutable("bin/dbus-send", fmt::format("#!/bin/sh\necho \"$(printf '<%s>' \"$@\")\" >>'{}'\n"
                                                          "case \"$*\" in {}) exit 1;; esac\n",
                                                          (disk / "calls").string(), pattern));
    };
    failWhere("*FileManagerWindows*");
    workspace.reveal({"/f/a,b", "/f/c d"});
    EXPECT_THAT(calls(2), ElementsAre(asked("com.vellomarco.ParvexPro.FileManagerWindows"),
                                      asked("com.vellomarco.ParvexPro.DesktopIcons")));

    // No window of the file manager shows the folder, and it is not the desktop's.
    failWhere("*ParvexPro*");
    workspace.reveal({"/f/a,b", "/f/c d"});
    EXPECT_THAT(calls(3),
                ElementsAre(asked("com.vellomarco.ParvexPro.FileManagerWindows"),
                            asked("com.vellomarco.ParvexPro.DesktopIcons"), asked("org.freedesktop.FileManager1")));

    core.scheduler.waitForBackgroundJobs();
    writeRecorder("bin/dbus-send", 1);
    workspace.reveal({"/f/a,b", "/f/c d"});
    EXPECT_THAT(calls(4), ElementsAre(testing::_, testing::_, testing::_, "</f>"));
}

TEST_F(LinuxWorkspaceTest, ARevealEndsOnceTheFileManagerHasAnsweredWhileTheMainQueueGoesOn) {
    // The file manager answers only after a task of the main queue has run.
    disk.writeExecutable("bin/dbus-send", fmt::format("#!/bin/sh\nuntil [ -e '{0}/asked' ]; do sleep 0.01; done\n"
                                                      "touch '{0}/answered'\n",
                                                      disk.path().string()));
    core.scheduler.post([&] { disk.write("asked", ""); });
    workspace.reveal({"/f/a"});
    EXPECT_TRUE(disk.exists("answered"));

    EXPECT_TRUE(runUntil([&] { return disk.exists("asked"); }));
    core.scheduler.waitForBackgroundJobs();
}

} // namespace
} // namespace parvex::platform
