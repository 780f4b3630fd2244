#include "ParvexPro/CindralApp/DesktopPalette.h"
#include "ParvexPro/CindralApp/Features.h"
#include "ParvexPro/CindralApp/LanguageChoice.h"
#include "ParvexPro/CindralApp/LaunchSequence.h"
#include "ParvexPro/CindralApp/ProMenuDelegate.h"
#include "ParvexPro/maintenance/UpgradeReceiver.h"
#include "ParvexPro/ui-kit/Strings.h"
#include "ParvexPro/ui-kit/Symbols.h"
#include "ParvexPro/ui-kit/WidgetDialogs.h"
#include "libs/shared-core/AppIdentity.h"
#include "platform/linux/LinuxKeychain.h"
#include "platform/linux/LinuxMachine.h"
#include "platform/linux/core/CoreServices.h"
#include "platform/linux/core/TerminationSignals.h"

#include <QApplication>
#include <QSessionManager>

#include <csignal>
#include <optional>

namespace parvex::app {
namespace {

/// Qt aborts when it cannot reach a display, and offers no way to ask beforehand.
void exitWithoutDisplay(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if (type == QtFatalMsg) {
        fmt::print(stderr, "{}\n", localizedString("No display could be opened. Start this program from a desktop."));
        std::_Exit(EXIT_FAILURE);
    }
    fmt::print(stderr, "{}\n", ui::plain(message));
}

/// The program starts at login through its own autostart entry. A session manager that saved it too would start a
/// second copy at the next login, so it is asked never to restart it.
void stayOutOfSavedSessions(const QApplication& application) {
    const auto never = [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); };
    QObject::connect(&application, &QGuiApplication::commitDataRequest, never);
    QObject::connect(&application, &QGuiApplication::saveStateRequest, never);
}

void loadChosenLanguage(platform::CoreServices& core) {
    loadLocalization(core.files, core.bundle, applySavedLanguageChoice(core.defaults.standard(), core.systemInfo));
}

std::optional<int> verifyUpgradeIfRequested(platform::CoreServices& core, const CommandLine& commandLine) {
    platform::LinuxKeychain keychain(core.files, core.desktopFolders.runtime);
    return maintenance::runReceiverVerificationIfRequested(
        {core.bundle, core.folders, core.files, core.scheduler.clock(), keychain, core.systemLog},
        commandLine.switches);
}

int runApplication(platform::CoreServices& core, const CommandLine& commandLine, char** arguments) {
    // Qt gets the program's name alone, or it would take some file names for its own options.
    int argumentCount = 1;
    const QtMessageHandler usualHandler = qInstallMessageHandler(exitWithoutDisplay);
    const QApplication application(argumentCount, arguments);
    qInstallMessageHandler(usualHandler);
    stayOutOfSavedSessions(application);
    QApplication::setQuitOnLastWindowClosed(false);
    // Not the display name, which Qt would append to the title of every window.
    QApplication::setApplicationName(ui::qt(appDisplayName(core.bundle)));
    QApplication::setWindowIcon(ui::appIcon());
    ui::installStyle(core.defaults.standard());

    std::optional<ui::WidgetDialogs> dialogs;
    platform::LinuxMachine machine(
        core, [&](const platform::Screens& screens) -> platform::Dialogs& { return dialogs.emplace(screens); });

    bool isQuitting = false;
    const auto endEventLoop = [&] {
        isQuitting = true;
        dialogs->dismissAll();
        QApplication::exit();
    };
    const Subscription termination = platform::observeTerminationSignals(core.runLoop, endEventLoop);

    const auto reloadSettings = [&core] {
        loadChosenLanguage(core);
        ui::installStyle(core.defaults.standard());
    };
    LaunchSequence launch(machine.services(), {.reloadSettings = reloadSettings, .quit = endEventLoop});
    if (const auto outcome = launch.run(commandLine); outcome != LaunchSequence::Outcome::proceed) {
        return outcome == LaunchSequence::Outcome::failed ? EXIT_FAILURE : EXIT_SUCCESS;
    }

    ProMenuDelegate delegate(machine.services(), makeFeatures, endEventLoop);
    delegate.applicationDidFinishLaunching();
    // Once the status item shows; the desktop answers later, and its answer repaints whatever is open by then.
    const DesktopPalette palette(machine.services().desktopAppearance);
    const platform::Timer opening = core.scheduler.after(0s, [&] { delegate.openUrls(commandLine.urls); });
    // A dialog during the launch may have let a request to quit through.
    if (!isQuitting) {
        QApplication::exec();
    }
    delegate.applicationWillTerminate();
    return EXIT_SUCCESS;
}

int run(int argumentCount, char** arguments) {
    platform::CoreServices core;
    std::error_code withoutWorkingFolder;
    const auto commandLine = CommandLine::parse(std::vector<std::string>(arguments + 1, arguments + argumentCount),
                                                std::filesystem::current_path(withoutWorkingFolder), core.files);
    if (commandLine.has(unregisterLoginItemSwitch)) {
        return unregisterServices(core.displayConfigDaemon, core.loginItem,
                                  appLogger(core.systemLog, core.bundle, "service-management"));
    }
    if (const auto status = verifyUpgradeIfRequested(core, commandLine)) {
        return *status;
    }
    loadChosenLanguage(core);
    return runApplication(core, commandLine, arguments);
}

} // namespace
} // namespace parvex::app

int main(int argumentCount, char** arguments) {
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return parvex::app::run(argumentCount, arguments);
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}: {}\n", arguments[0], error.what());
        return EXIT_FAILURE;
    }
}
