#include "platform/linux/LinuxMachine.h"

#include "platform/api/Displays.h"
#include "platform/api/HotKeys.h"
#include "platform/api/KeyboardBacklight.h"
#include "platform/api/Keychain.h"
#include "platform/api/Pasteboard.h"
#include "platform/api/SystemEvents.h"
#include "platform/linux/LinuxPermissions.h"
#include "platform/linux/LinuxPower.h"
#include "platform/linux/core/tests/CoreServicesFixture.h"
#include "platform/sim/SimulatedDialogs.h"
#include "platform/sim/SimulatedProcesses.h"
#include "tests/support/MockPowerServices.h"
#include "tests/support/PrivateSessionBus.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QMimeData>
#include <QPalette>
#include <QTimer>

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
    // Before the machine, whose threads may read the environment.
    test::ScopedEnvironment busEnvironment{test::sharedSessionBus().environment()};
    test::ScopedEnvironment noSession{{{"XDG_SESSION_ID", std::nullopt}}};
    SimulatedDialogs dialogs;
    std::optional<LinuxMachine> machine{std::in_place, core, [this](const Screens&) -> Dialogs& { return dialogs; }};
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

TEST_F(LinuxMachineTest, WhileTheMainThreadAwaitsAJobQtAndTheMainQueueGoOn) {
    std::atomic<bool> hasTimerFired = false;
    std::atomic<bool> hasQtTimerFired = false;
    std::optional<bool> answer;
    bool hasPassedTheError = false;
    core.scheduler.post([&] {
        const Timer timer = core.scheduler.after(1ms, [&] { hasTimerFired = true; });
        QTimer::singleShot(1, [&] { hasQtTimerFired = true; });
        answer =
            core.scheduler.await([&] { return test::waitUntil([&] { return hasTimerFired && hasQtTimerFired; }); });
        try {
            std::ignore = core.scheduler.await([]() -> int { throw std::runtime_error("refused"); });
        } catch (const std::runtime_error& error) {
            hasPassedTheError = std::string_view(error.what()) == "refused";
        }
    });
    EXPECT_TRUE(runQtUntil([&] { return hasPassedTheError; }));
    EXPECT_EQ(answer, true);
}

/// A keychain whose answer waits for the test, as one waits for a person at a password prompt.
class AskingKeychain final : public Keychain {
public:
    std::atomic<bool> isAsking = false;
    std::atomic<bool> hasAnswered = false;
    std::atomic<bool> mayAnswer = false;
    std::string heard;

    Lookup read(const KeychainItem& /*item*/) override { return {}; }
    KeychainStatus add(const KeychainItem& item, ByteView secret) override {
        isAsking = true;
        std::ignore = test::waitUntil([&] { return mayAnswer.load(); }, 5s);
        heard = item.service + " " + item.account + " " + std::string(asText(secret));
        hasAnswered = true;
        return KeychainStatus::success;
    }
    KeychainStatus update(const KeychainItem& item, ByteView secret) override { return add(item, secret); }
    KeychainStatus remove(const KeychainItem& /*item*/) override { return KeychainStatus::success; }
};

TEST_F(LinuxMachineTest, QuittingEndsAKeychainWaitAtOnceAndTheLateAnswerTouchesNothingOfTheCaller) {
    AskingKeychain asking;
    BackgroundKeychain keychain(core.scheduler, asking);
    bool wasAbandoned = false;
    core.scheduler.post([&] {
        const Timer quit = core.scheduler.every(1ms, [&] {
            if (asking.isAsking) {
                QCoreApplication::exit();
            }
        });
        // The caller's item and secret are gone before the answer comes.
        try {
            const KeychainItem item{std::string(40, 's'), std::string(40, 'a')};
            const std::string secret(40, 'k');
            std::ignore = keychain.add(item, asBytes(secret));
        } catch (const AbandonedWait&) {
            wasAbandoned = true;
        }
    });
    QCoreApplication::exec();
    EXPECT_TRUE(wasAbandoned);
    EXPECT_FALSE(asking.hasAnswered);

    asking.mayAnswer = true;
    core.scheduler.waitForBackgroundJobs();
    // The answer posted back finds nobody waiting.
    core.runLoop.dispatch();
    EXPECT_EQ(asking.heard, std::string(40, 's') + " " + std::string(40, 'a') + " " + std::string(40, 'k'));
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

TEST_F(LinuxMachineTest, WithoutX11OrSystemServicesSaysThatTheyAreUnavailable) {
    const Machine& services = machine->services();
    EXPECT_THAT(services.displays.onlineDisplays(), testing::IsEmpty());
    EXPECT_FALSE(services.hotKeys.registerHotKey(keys::space, modifiers::command, {}));
    EXPECT_EQ(services.power.requestSleep(), std::nullopt);
    EXPECT_EQ(services.power.powerSource(), std::nullopt);
    EXPECT_FALSE(services.keyboardBacklight.write(KeyboardBacklight::defaultKeyboard, 1));
}

class SystemServicesTest : public CoreServicesFixture {
protected:
    test::ScopedEnvironment busEnvironment{test::sharedSessionBus().environment()};
    test::ScopedEnvironment noSession{{{"XDG_SESSION_ID", std::nullopt}}};
    test::MockPowerServices mock{test::sharedSessionBus()};
    SimulatedDialogs dialogs;
    LinuxMachine machine{core, [this](const Screens&) -> Dialogs& { return dialogs; }};
    Power& power = machine.services().power;
    SystemEvents& events = machine.services().systemEvents;
};

TEST_F(SystemServicesTest, SleepWaitsForItsObservers) {
    std::string heard;
    const auto sleep =
        events.observe(SystemEvent::willSleep, [&] { heard += mock.isSleepDelayed() ? "held " : "late "; });
    const auto wake = events.observe(SystemEvent::didWake, [&] { heard += "wake"; });
    ASSERT_TRUE(runQtUntil([&] { return power.powerSource() && mock.isSleepDelayed(); }));

    EXPECT_EQ(power.requestSleep(), 0U);
    EXPECT_THAT(mock.logindCalls(), testing::HasSubstr("Suspend False"));
    mock.announceSleep(true);
    EXPECT_TRUE(runQtUntil([&] { return !mock.isSleepDelayed(); }));
    mock.announceSleep(false);
    EXPECT_TRUE(runQtUntil([&] { return heard.ends_with("wake") && mock.isSleepDelayed(); }));
    EXPECT_EQ(heard, "held wake");
}

TEST_F(SystemServicesTest, FollowsThePowerSourceAndTheSession) {
    std::string heard;
    const auto source = power.observePowerSource([&] { heard += power.powerSource().value(); });
    const auto session = events.observe(SystemEvent::sessionDidBecomeActive, [&] { heard += ", active"; });
    ASSERT_TRUE(runQtUntil([&] { return power.powerSource() == "AC Power" && power.session(); }));

    mock.setOnBattery(true);
    mock.setSessionActive(false);
    EXPECT_TRUE(runQtUntil([&] { return !heard.empty() && power.session()->isOnConsole == false; }));
    mock.setSessionActive(true);
    EXPECT_TRUE(runQtUntil([&] { return heard == "Battery Power, active"; })) << heard;
}

TEST_F(SystemServicesTest, SetsTheBacklightsOfKeyboardAndPanel) {
    KeyboardBacklight& keyboard = machine.services().keyboardBacklight;
    ASSERT_TRUE(runQtUntil([&] { return keyboard.isAvailable() && power.session(); }));
    EXPECT_EQ(keyboard.read(keyboard.keyboards().at(0)).value, 0.25F);
    EXPECT_TRUE(keyboard.write(KeyboardBacklight::defaultKeyboard, 0.7F));
    EXPECT_EQ(keyboard.read(KeyboardBacklight::defaultKeyboard).value, 0.75F);

    EXPECT_TRUE(dynamic_cast<LinuxPower&>(power).writeBacklight("panel0", 42));
    EXPECT_THAT(mock.logindCalls(), testing::HasSubstr(R"(SetBrightness "backlight" "panel0" 42)"));
}

TEST_F(LinuxMachineTest, FindsSystemServicesThatStartLateOrAgain) {
    Power& power = machine->services().power;
    KeyboardBacklight& keyboard = machine->services().keyboardBacklight;
    const auto isWhole = [&](const test::MockPowerServices& mock) {
        return power.powerSource() == "AC Power" && power.session() && keyboard.isAvailable() && mock.isSleepDelayed();
    };
    int sourceChanges = 0;
    int wakes = 0;
    const auto source = power.observePowerSource([&] { ++sourceChanges; });
    const auto wake = events.observe(SystemEvent::didWake, [&] { ++wakes; });
    for (const char* start : {"late", "again"}) {
        std::optional<test::MockPowerServices> mock(std::in_place, test::sharedSessionBus());
        EXPECT_TRUE(runQtUntil([&] { return isWhole(*mock); })) << start;
        EXPECT_TRUE(dynamic_cast<LinuxPower&>(power).writeBacklight("panel0", 7)) << start;
        mock->announceSleep(true);
        mock->announceSleep(false);
        EXPECT_TRUE(runQtUntil([&, expected = wakes + 1] { return wakes == expected && mock->isSleepDelayed(); }))
            << start;
        for (const bool isOnBattery : {true, false}) {
            mock->setOnBattery(isOnBattery);
            EXPECT_TRUE(runQtUntil([&, expected = sourceChanges + 1] { return sourceChanges == expected; })) << start;
        }
        mock.reset();
        EXPECT_TRUE(runQtUntil([&] { return !power.powerSource() && !power.session() && !keyboard.isAvailable(); }))
            << start;
    }
    EXPECT_EQ(sourceChanges, 4) << "coming back the same is no change";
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
