#include "platform/linux/LinuxMachine.h"

#include "platform/linux/DesktopServices.h"
#include "platform/linux/LinuxDesktopAppearance.h"
#include "platform/linux/LinuxKeyboard.h"
#include "platform/linux/LinuxKeyboardBacklight.h"
#include "platform/linux/LinuxKeychain.h"
#include "platform/linux/LinuxLocation.h"
#include "platform/linux/LinuxPasteboard.h"
#include "platform/linux/LinuxPermissions.h"
#include "platform/linux/LinuxPower.h"
#include "platform/linux/LinuxSystemEvents.h"
#include "platform/linux/NetworkManagerRadio.h"
#include "platform/linux/core/AbsentSecurityScopes.h"
#include "platform/linux/core/CoreServices.h"
#include "platform/linux/core/DisplayConfigChannel.h"
#include "platform/linux/http/CurlHttp.h"
#include "platform/linux/pipewire/PipeWireAudioSystem.h"
#include "platform/linux/x11/X11SystemTray.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QSocketNotifier>

namespace parvex::platform {

struct LinuxMachine::Parts {
    Parts(CoreServices& core, const DialogsOnScreens& dialogsOn) : core(core), dialogs(dialogsOn(desktop.screens)) {
        // A wait on the main thread runs Qt's loop, which also dispatches ours, so that windows paint meanwhile. It is
        // a loop of its own, which Qt ends as the application quits, and which then returns at once when started.
        core.runLoop.setNestedLoop([this](const std::function<bool()>& isDone) {
            QEventLoop loop;
            // After the dispatch of our loop, which was connected first.
            const QMetaObject::Connection checking =
                QObject::connect(&runLoopNotifier, &QSocketNotifier::activated, &loop, [&] {
                    if (isDone()) {
                        loop.quit();
                    }
                });
            if (!isDone()) {
                loop.exec();
            }
            QObject::disconnect(checking);
            return isDone();
        });
    }
    ~Parts() { core.runLoop.setNestedLoop(nullptr); }
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    CoreServices& core;
    QSocketNotifier runLoopNotifier{core.runLoop.descriptor(), QSocketNotifier::Read};

    // A service may use those above it.
    LinuxPasteboard pasteboard;
    LinuxSystemEvents systemEvents{core.scheduler};
    LinuxKeyboardBacklight keyboardBacklight{core.scheduler};
    LinuxPower power{core.scheduler, systemEvents};
    LinuxPermissions permissions{QGuiApplication::platformName().toStdString(), core.processes};
    const DesktopServices desktop = makeDesktopServices(core, permissions, systemEvents, power);
    Dialogs& dialogs;
    LinuxDesktopAppearance desktopAppearance{core.scheduler, desktop.connection};
    X11SystemTray systemTray{desktop.connection};
    AbsentSecurityScopes securityScopes;
    display_config_channel::Connection displayConfigConnection;
    PipeWireAudioSystem audio{core.runLoop, core.workspace};
    LinuxLocation location{core.scheduler};
    NetworkManagerRadio wifiRadio{core.scheduler};
    LinuxKeychain desktopKeychain{core.files, core.desktopFolders.runtime};
    BackgroundKeychain keychain{core.scheduler, desktopKeychain};
    CurlHttp http;
    LinuxKeyboard keyboard;

    const Machine services{
        .bundle = core.bundle,
        .folders = core.folders,
        .systemInfo = core.systemInfo,
        .files = core.files,
        .scheduler = core.scheduler,
        .defaults = core.defaults,
        .notifications = core.notifications,
        .distributedNotifications = core.distributedNotifications,
        .systemLog = core.systemLog,
        .processes = core.processes,
        .dialogs = dialogs,
        .pasteboard = pasteboard,
        .workspace = core.workspace,
        .screens = desktop.screens,
        .applications = desktop.applications,
        .windows = desktop.windows,
        .windowList = desktop.windowList,
        .hotKeys = desktop.hotKeys,
        .overlays = desktop.overlays,
        .systemEvents = systemEvents,
        .desktopAppearance = desktopAppearance,
        .systemTray = systemTray,
        .displays = desktop.displays,
        .displayGamma = desktop.displayGamma,
        .displayBacklight = desktop.displayBacklight,
        .ddcBus = desktop.ddcBus,
        .keyboardBacklight = keyboardBacklight,
        .keyState = desktop.keyState,
        .power = power,
        .loginItem = core.loginItem,
        .displayConfigDaemon = core.displayConfigDaemon,
        .displayConfigConnection = displayConfigConnection,
        .permissions = permissions,
        .securityScopes = securityScopes,
        .audio = audio,
        .location = location,
        .wifiRadio = wifiRadio,
        .keychain = keychain,
        .http = http,
        .openedUrls = core.openedUrls,
        .keyboard = keyboard,
        .inputEvents = desktop.inputEvents,
        .hidDevices = desktop.hidDevices,
    };
};

LinuxMachine::LinuxMachine(CoreServices& core, const DialogsOnScreens& dialogsOn)
    : parts_(std::make_unique<Parts>(core, dialogsOn)) {
    QObject::connect(&parts_->runLoopNotifier, &QSocketNotifier::activated, [&core] { core.runLoop.dispatch(); });
}

LinuxMachine::~LinuxMachine() {
    parts_->wifiRadio.stopWaiting();
    parts_->desktopKeychain.stopWaiting();
    parts_->core.scheduler.waitForBackgroundJobs();
}

const Machine& LinuxMachine::services() const {
    return parts_->services;
}

} // namespace parvex::platform
