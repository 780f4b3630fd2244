#include "platform/updater/Updater.h"

#include "libs/foundation/Json.h"
#include "libs/foundation/PropertyList.h"
#include "platform/linux/core/LinuxProcesses.h"
#include "platform/linux/http/CurlHttp.h"
#include "platform/sim/SimulatedHttp.h"
#include "platform/updater/StagedUpdate.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SimulatedMachine.h"
#include "tests/support/SourcePath.h"
#include "tests/support/http/LoopbackServer.h"

#include <gmock/gmock.h>
#include <sys/mount.h>

namespace parvex::platform {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// Agrees to every update, and notes how the session ends.
struct WillingUser final : UserDriver, UpdaterDelegate {
    void showUserInitiatedUpdateCheck(Task /*cancellation*/) override {}
    void showUpdateFound(const UpdateItem&, UpdateCheck, Reply reply) override { reply(Choice::install); }
    void showUpdateNotFound(Task acknowledgement) override { end("up to date", acknowledgement); }
    void showUpdaterError(const std::string& text, Task acknowledgement) override { end(text, acknowledgement); }
    void showDownloadInitiated(Task /*cancellation*/) override {}
    void showDownloadProgress(double fraction) override { progress = fraction; }
    void showInstallingUpdate() override { didBeginInstalling = true; }
    void dismissUpdateInstallation() override {}
    void showUpdateInFocus() override {}
    void didFindValidUpdate() override {}
    void didFinishUpdateCycle() override {}
    void relaunch() override { outcome = "relaunched"; }

    void end(std::string text, const Task& acknowledgement) {
        outcome = std::move(text);
        acknowledgement();
    }

    std::string outcome;
    double progress = 0;
    bool didBeginInstalling = false;
};

/// Real releases from the release script, a real HTTPS server and the real tar.
class UpdaterTest : public testing::Test {
protected:
    UpdaterTest() {
        run({"openssl", "req", "-x509", "-newkey", "ed25519", "-nodes", "-subj", "/CN=test", "-addext",
             "subjectAltName=IP:127.0.0.1", "-keyout", disk / "tls.key", "-out", disk / "tls.pem"});
        const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
            const Path file = "site" + request.path;
            response.status = disk.exists(file) ? 200 : 404;
            response.body = disk.exists(file) ? disk.read(file) : "gone";
        };
        server.emplace(serve, test::LoopbackOptions{.certificate = disk / "tls.pem", .key = disk / "tls.key"});
        machine.bundle.info.set("CFBundleVersion", "9");
        machine.bundle.info.set(updateFeedUrlKey, server->url("/feed.json").text());
        machine.bundle.info.set(updatePublicKeyKey, run({script, "key", disk / "release.key"}));
        writeBundle(machine.bundle, "installed");
        before = disk.tree(machine.folders.applications);
        updater.start();
    }

    std::string run(const std::vector<std::string>& arguments) {
        test::ChildProcess program(arguments, {.logFile = disk / "run.log"});
        EXPECT_EQ(program.wait(), 0) << program.log();
        return program.log();
    }

    void writeBundle(const Bundle& bundle, std::string_view program) {
        disk.write(bundle.path / "Contents/Info.plist", asText(plist::write(bundle.info, plist::Format::xml)));
        disk.writeExecutable(bundle.executable(), program);
    }

    void publish(std::string_view build, std::string_view key = "release.key",
                 std::string_view identifier = "com.vellomarco.ParvexPro") {
        Bundle release{disk / "Release.app", machine.bundle.info};
        release.info.set("CFBundleVersion", build);
        release.info.set("CFBundleIdentifier", identifier);
        writeBundle(release, "released");
        disk.remove("site");
        run({script, "feed", disk / key, release.path, server->url().text(), disk / "site"});
        archive = fmt::format("site/ParvexPro-{}.tar.gz", build);
    }

    void editFeed(std::string_view name, Value value) {
        Value feed = json::parse(asBytes(disk.read("site/feed.json")));
        feed.set(name, std::move(value));
        disk.write("site/feed.json", asText(json::write(feed)));
    }

    std::string check() { return check(updater); }

    std::string check(Updater& checking) {
        checking.checkForUpdates();
        machine.scheduler.runUntilIdle();
        return std::exchange(user.outcome, {});
    }

    void expectRefusal(const std::string& reason) {
        EXPECT_THAT(check(), HasSubstr(reason));
        EXPECT_EQ(disk.tree(machine.folders.applications), before) << reason;
    }

    /// How the installed bundle lies: a folder at its path, as earlier versions installed it, or a link there to a
    /// folder beside it.
    enum class Layout { folder, link };

    void install(Layout layout, std::string_view program) {
        const Path path = machine.bundle.path;
        if (layout == Layout::folder) {
            writeBundle(machine.bundle, program);
            return;
        }
        const std::string version = ".Parvex Pro.app-6f1e2a9c-3b7d-4c55-9e0a-1d2c3b4a5f60";
        writeBundle({parentFolder(path) / version, machine.bundle.info}, program);
        std::filesystem::create_symlink(version, path);
    }

    /// Nothing beside the link but the folder that it leads to.
    void expectOnlyTheInstalledBundle() {
        const Path link = machine.bundle.path;
        ASSERT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_THAT(disk.list(machine.folders.applications),
                    ElementsAre(std::filesystem::read_symlink(link).string(), lastComponent(link)));
    }

    struct KillPoints {
        std::size_t all = 0;
        std::size_t leavingNothingToStart = 0;
    };
    KillPoints killAtEveryCall(Layout layout);
    /// Records the kill points under the name, and returns those that left nothing to start.
    std::size_t killAtEveryCallRecorded(Layout layout, const std::string& name);

    test::SimulatedMachine machine;
    test::TemporaryFolder& disk = machine.disk;
    Path script = test::sourcePath("scripts/sign-release");
    Path archive;
    test::Tree before;
    std::optional<test::LoopbackServer> server;
    CurlHttp http{disk / "tls.pem"};
    LinuxProcesses processes{machine.bundle};
    WillingUser user;
    Updater updater{
        {machine.bundle, machine.files, machine.scheduler, machine.defaults.standard(), processes, http}, user, user};
};

TEST_F(UpdaterTest, AGoodUpdateReplacesTheBundle) {
    publish("10");

    EXPECT_EQ(check(), "relaunched");
    EXPECT_EQ(user.progress, 1);
    EXPECT_EQ(disk.read(machine.bundle.executable()), "released");
    expectOnlyTheInstalledBundle();
}

TEST_F(UpdaterTest, NothingIsUnpackedThatTheReleaseKeyDoesNotVouchFor) {
    run({script, "key", disk / "other.key"});
    publish("10", "other.key");
    expectRefusal("not correctly signed");

    publish("10");
    std::string bytes = disk.read(archive);
    bytes[4] ^= 1;
    disk.write(archive, bytes);
    expectRefusal("not correctly signed");
    disk.write(archive, bytes.substr(0, bytes.size() / 2));
    expectRefusal("incomplete");
    disk.write(archive, bytes + "more");
    expectRefusal("incomplete");
    disk.remove(archive);
    expectRefusal("could not provide");
    editFeed("url", "http://127.0.0.1/update");
    expectRefusal("could not be read");

    publish("8");
    expectRefusal("up to date");
    editFeed("version", "10");
    expectRefusal("not correctly signed");
    EXPECT_FALSE(user.didBeginInstalling);
}

TEST_F(UpdaterTest, AnotherApplicationOrAFailedSwapLeavesTheBundleInPlace) {
    publish("10", "release.key", "com.vellomarco.Parvex");
    expectRefusal("not a newer version of this application");

    publish("10");
    machine.systemCalls.fail({.call = "renameAt", .path = "unpacked"});
    expectRefusal("Input/output error");
}

/// Kills the installation at each of its system calls; after each kill, and the next start's clean-up, the old bundle
/// or the new one stands at its path.
UpdaterTest::KillPoints UpdaterTest::killAtEveryCall(Layout layout) {
    publish("10");
    const UpdateFeed feed = UpdateFeed::of(machine.bundle);
    const std::string feedText = disk.read("site/feed.json");
    const UpdateItem item = json::decode<UpdateItem>(asBytes(feedText));
    SimulatedHttp network;
    const std::string bytes = disk.read(archive);
    network.server = [&](const HttpRequest& request) {
        return SimulatedHttp::Answer{.body = request.url.text().ends_with("/feed.json") ? feedText : bytes};
    };
    const Path installed = machine.bundle.path;
    const auto stage = [&] {
        return StagedUpdate(machine.files, machine.bundle, item,
                            {.http = network, .publicKey = feed.publicKey, .progress = [](double) {}});
    };

    KillPoints points;
    points.all = test::forEveryCrash(
        machine.systemCalls,
        [&] {
            for (const std::string& name : disk.list(machine.folders.applications)) {
                disk.remove(machine.folders.applications / name);
            }
            install(layout, "installed");
        },
        [&] { stage().install(processes); },
        [&](const test::CrashRun& run) {
            if (!disk.exists(machine.bundle.executable())) {
                // Nothing could start the program, whose start would put the old bundle back.
                ++points.leavingNothingToStart;
                static_cast<void>(Updater::removeLeftovers(machine.files, machine.bundle));
                EXPECT_TRUE(disk.exists(machine.bundle.executable()))
                    << "nothing put back after call " << run.callNumber;
                return;
            }
            const std::string program = disk.read(machine.bundle.executable());
            EXPECT_TRUE(program == "released" || (run.wasKilled && program == "installed"));
            EXPECT_THAT(disk.read(installed / "Contents/Info.plist"),
                        HasSubstr(program == "released" ? "<string>10</string>" : "<string>9</string>"));
            // A bundle that is still the old one gets the user's next update, in the next run, whose installation
            // leaves only the new bundle. One that has the new version is started anew, and what the installation
            // left beside it is the start's to remove.
            if (program == "released") {
                static_cast<void>(Updater::removeLeftovers(machine.files, machine.bundle));
                expectOnlyTheInstalledBundle();
            } else {
                Updater next(
                    {machine.bundle, machine.files, machine.scheduler, machine.defaults.standard(), processes, network},
                    user, user);
                next.start();
                EXPECT_EQ(check(next), "relaunched");
                EXPECT_EQ(disk.read(machine.bundle.executable()), "released");
                expectOnlyTheInstalledBundle();
            }
        });
    return points;
}

std::size_t UpdaterTest::killAtEveryCallRecorded(Layout layout, const std::string& name) {
    const KillPoints points = killAtEveryCall(layout);
    RecordProperty(name + "KillPoints", static_cast<int>(points.all));
    RecordProperty(name + "KillPointsLeavingNothingToStart", static_cast<int>(points.leavingNothingToStart));
    return points.leavingNothingToStart;
}

TEST_F(UpdaterTest, AKillAtAnyPointOfTheInstallationLeavesTheOldBundleOrTheNew) {
    EXPECT_EQ(killAtEveryCallRecorded(Layout::folder, "folder"), 0);
    EXPECT_EQ(killAtEveryCallRecorded(Layout::link, "link"), 0);
}

TEST_F(UpdaterTest, OnAVolumeThatCannotExchangeTwoNamesAKillLeavesABundleToStart) {
    machine.systemCalls.refuseExchange(true);
    EXPECT_EQ(killAtEveryCallRecorded(Layout::link, "link"), 0);
    // A folder turns into the link by two renames, once: a kill between them leaves nothing at the path, and the
    // sweep puts the folder back.
    EXPECT_LE(killAtEveryCallRecorded(Layout::folder, "folder"), 1);
}

TEST_F(UpdaterTest, OnAFuseVolumeAKillLeavesABundleToStart) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "Only root can mount the volume.";
    }
    if (std::system("command -v bindfs >/dev/null") != 0) {
        GTEST_SKIP() << "bindfs is not installed.";
    }
    const Path volume = machine.folders.applications;
    disk.remove(volume);
    machine.files.createFolders(disk / "backing", 0755);
    machine.files.createFolders(volume, 0755);
    ASSERT_EQ(std::system(fmt::format("bindfs '{}' '{}'", (disk / "backing").string(), volume.string()).c_str()), 0);
    ScopeExit unmount([&] { umount2(volume.c_str(), MNT_DETACH); });
    EXPECT_EQ(killAtEveryCallRecorded(Layout::link, "link"), 0);
}

TEST(UpdateFeedTest, BuildsCompareAsNumbers) {
    EXPECT_TRUE(isNewerBuild("1.10", "1.9.5"));
    for (const char* build : {"1.2", "1.2.0", "1.1.9", "", "2b", "2..1"}) {
        EXPECT_FALSE(isNewerBuild(build, "1.2")) << build;
    }
}

} // namespace
} // namespace parvex::platform
