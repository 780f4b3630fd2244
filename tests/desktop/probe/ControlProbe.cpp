// Qt loads this plug-in into the programs of a private desktop. It tells whoever connects what is on screen and
// where, so that tests can aim real clicks by name while the product carries no hook for them.

#include "libs/foundation/Json.h"
#include "tests/desktop/Control.h"

#include <QAccessible>
#include <QApplication>
#include <QGenericPlugin>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QTimer>
#include <QWindow>

namespace parvex::test {
namespace {

Control placeOf(const QWidget& window) {
    if (const auto* menu = qobject_cast<const QMenu*>(&window)) {
        return {.place = Control::Place::menu, .windowTitle = menu->title().replace("&&", "&").toStdString()};
    }
    if (window.inherits("QSystemTrayIconSys")) {
        return {.place = Control::Place::tray};
    }
    return {.windowTitle = window.windowTitle().toStdString()};
}

void describe(QAccessibleInterface& element, const QWidget& window, std::vector<Control>& controls) {
    const QAccessible::State state = element.state();
    if (state.invisible || element.role() == QAccessible::Separator) {
        return;
    }
    const QRect frame = element.rect();
    const auto pixels = [&](int points) { return qRound(points * window.devicePixelRatioF()); };

    Control control = placeOf(window);
    control.name = element.text(QAccessible::Name).toStdString();
    control.value = element.text(QAccessible::Value).toStdString();
    control.isEnabled = !state.disabled;
    control.isChecked = state.checked;
    control.x = pixels(frame.x());
    control.y = pixels(frame.y());
    control.width = pixels(frame.width());
    control.height = pixels(frame.height());
    if (!frame.isEmpty()) {
        controls.push_back(std::move(control));
    }
}

/// Walks the widgets rather than the accessible tree, which leaves out what the rows of a menu hold.
void describeTree(QWidget& widget, std::vector<Control>& controls) {
    if (QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&widget)) {
        describe(*element, *widget.window(), controls);
        for (int index = 0; index < element->childCount(); ++index) {
            QAccessibleInterface* part = element->child(index);
            if (part != nullptr && qobject_cast<QWidget*>(part->object()) == nullptr) {
                describe(*part, *widget.window(), controls);
            }
        }
    }
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow()) {
            describeTree(*child, controls);
        }
    }
}

Bytes describeScreen() {
    std::vector<Control> controls;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowHandle() != nullptr && window->windowHandle()->isExposed()) {
            describeTree(*window, controls);
        }
    }
    return json::encode(controls);
}

void useDarkPalette() {
    QPalette palette(QColor(0x3a, 0x3a, 0x3c), QColor(0x2c, 0x2c, 0x2e));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, Qt::gray);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, Qt::gray);
    }
    QApplication::setPalette(palette);
}

void serve(QLocalServer& server) {
    if (qEnvironmentVariableIsSet(darkPaletteVariable)) {
        useDarkPalette();
    }
    QObject::connect(&server, &QLocalServer::newConnection, [&server] {
        while (QLocalSocket* client = server.nextPendingConnection()) {
            const Bytes answer = describeScreen();
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            client->write(asText(answer).data(), static_cast<qint64>(answer.size()));
            client->disconnectFromServer();
        }
    });
    server.listen(qEnvironmentVariable(probeFolderVariable) + '/' + QString::number(QApplication::applicationPid()));
}

} // namespace

class ControlProbe final : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ControlProbe.json")

public:
    QObject* create(const QString& /*key*/, const QString& /*parameters*/) override {
        auto* server = new QLocalServer;
        // Plug-ins are made while the application object is still under construction.
        QTimer::singleShot(0, server, [server] { serve(*server); });
        return server;
    }
};

} // namespace parvex::test

#include "ControlProbe.moc"
