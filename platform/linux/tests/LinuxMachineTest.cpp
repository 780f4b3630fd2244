#include "platform/linux/LinuxMachine.h"

#include "platform/api/Pasteboard.h"
#include "platform/api/SystemEvents.h"
#include "platform/linux/LinuxPermissions.h"
#include "platform/linux/core/tests/CoreServicesFixture.h"
#include "platform/sim/SimulatedDialogs.h"
#include "platform/sim/SimulatedProcesses.h"
#include "tests/support/PrivateSessionBus.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QMimeData>
#include <QPalette>

namespace parvex::platform {
namespace {

using testing::ElementsAre;

bool runQtUntil(const std::function<bool()>& condition) {
    return test::waitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

class LinuxMachineTest : public CoreServicesFixture {
protected:
    test::ScopedEnvironment busEnvironment{test::sharedSessionBus().environment()};
    SimulatedDialogs dialogs;
    std::optional<LinuxMachine> machine{std::in_place, core, dialogs};
    Pasteboard& pasteboard = machine->services().pasteboard;
    SystemEvents& events = machine->services().systemEvents;
};

TEST_F(LinuxMachineTest, QtRunsTheMainQueueAlsoInsideAModalLoop) {
    bool hasReturned = false;
    core.scheduler.post([&] {
        QEventLoop modal;
        const Timer timer = core.scheduler.after(1ms, [&] { modal.quit(); });
        modal.exec();
        hasReturned = true;
    });
    EXPECT_TRUE(runQtUntil([&] { return hasReturned; }));
}

TEST_F(LinuxMachineTest, WaitsForBackgroundJobsBeforeItsServicesGo) {
    std::atomic<bool> hasFinished = false;
    core.scheduler.background([&] {
        core.scheduler.pause(50ms);
        hasFinished = true;
    });
    machine.reset();
    EXPECT_TRUE(hasFinished);
}

TEST_F(LinuxMachineTest, HearsOfSleepAndWakeFromLogind) {
    // The bus passes on only the signals of the program that owns logind's name.
    constexpr auto logind = R"(
import dbus, dbus.lowlevel, time
bus = dbus.SystemBus()
bus.request_name("org.freedesktop.login1")
while True:
    for isStarting in (True, False):
        signal = dbus.lowlevel.SignalMessage("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep")
        signal.append(isStarting)
        bus.send_message(signal)
    bus.flush()
    time.sleep(0.02)
)";
    std::string heard;
    const auto sleep = events.observe(SystemEvent::willSleep, [&] { heard += "sleep "; });
    const auto wake = events.observe(SystemEvent::didWake, [&] { heard += "wake "; });
    test::ChildProcess service({"/usr/bin/python3", "-c", logind}, {.logFile = disk / "logind.log"});

    EXPECT_TRUE(runQtUntil([&] { return heard.find("sleep wake sleep") != std::string::npos; })) << service.log();
}

TEST_F(LinuxMachineTest, HearsOfANewPalette) {
    int count = 0;
    const auto observing = events.observe(SystemEvent::accessibilityDisplayOptionsDidChange, [&] { ++count; });
    const ScopeExit restore([former = QApplication::palette()] { QApplication::setPalette(former); });
    QApplication::setPalette(QPalette(Qt::darkBlue));
    EXPECT_TRUE(runQtUntil([&] { return count > 0; }));
}

TEST_F(LinuxMachineTest, ThePasteboardHoldsTextOrFiles) {
    EXPECT_TRUE(pasteboard.setText("ü\n🙂"));
    EXPECT_FALSE(pasteboard.setText("\xff"));
    EXPECT_EQ(pasteboard.text(), "ü\n🙂");
    EXPECT_THAT(pasteboard.files(), testing::IsEmpty());

    EXPECT_TRUE(pasteboard.setFiles({"/a b/ü#1", "/line\nbreak"}));
    EXPECT_THAT(pasteboard.files(), ElementsAre("/a b/ü#1", "/line\nbreak"));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls().value(0).toLocalFile(), "/a b/ü#1");
    EXPECT_EQ(pasteboard.text(), std::nullopt);

    pasteboard.clear();
    EXPECT_THAT(pasteboard.files(), testing::IsEmpty());
}

TEST_F(LinuxMachineTest, ThePasteboardReadsTheLocalFilesOfAFileManager) {
    const std::pair<const char*, const char*> offers[] = {
        {"text/uri-list", "# comment\r\nfile:///a%20b\r\nsftp://host/c\r\nfile:///d/\r\n"},
        {"x-special/gnome-copied-files", "cut\nfile:///a%20b\nfile:///d"},
    };
    for (const auto& [type, contents] : offers) {
        auto data = std::make_unique<QMimeData>();
        data->setData(type, contents);
        QGuiApplication::clipboard()->setMimeData(data.release());
        EXPECT_THAT(pasteboard.files(), ElementsAre("/a b", "/d")) << type;
    }
}

TEST(LinuxPermissionsTest, AreGrantedOnlyOnAnX11Desktop) {
    SimulatedProcesses processes;
    const auto isGranted = [&](std::string_view platform) {
        return LinuxPermissions(platform, processes).request(Permission::accessibility);
    };
    EXPECT_TRUE(isGranted("xcb"));
    EXPECT_FALSE(isGranted("offscreen"));

    processes.environment["WAYLAND_DISPLAY"] = "wayland-0";
    EXPECT_FALSE(isGranted("xcb"));
}

} // namespace
} // namespace parvex::platform
