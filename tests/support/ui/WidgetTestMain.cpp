#include "ParvexPro/ui-kit/Appearance.h"
#include "tests/support/SimulatedMachine.h"
#include "tests/support/ui/Widgets.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr const char* screens = R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1440, "height": 900,
    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

/// Keeps Qt away from the user's desktop and from the files in which it remembers things.
void isolateEnvironment(const QTemporaryDir& home) {
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE"}) {
        qunsetenv(name);
    }
    QFile description(home.filePath(".screens.json"));
    description.open(QFile::WriteOnly);
    description.write(screens);
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(description.fileName()));
}

/// The offscreen platform remarks on everything that only a window manager could do.
void reportMessage(QtMsgType /*type*/, const QMessageLogContext& /*context*/, const QString& message) {
    if (!message.startsWith("This plugin does not support")) {
        fmt::print(stderr, "{}\n", message.toStdString());
    }
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const QTemporaryDir home;
    if (!home.isValid()) {
        qFatal("No temporary home could be made.");
    }
    isolateEnvironment(home);
    qInstallMessageHandler(reportMessage);

    const QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    parvex::ui::installStyle(parvex::test::SimulatedMachine().services().defaults.standard());
    QApplication::setPalette(parvex::test::palette(parvex::test::Appearance::light));
    const int status = RUN_ALL_TESTS();
    parvex::test::settle();
    return status;
}
