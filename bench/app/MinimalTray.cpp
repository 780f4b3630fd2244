#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

/// The least that a Qt program needs for an icon in the tray with a menu: what the application is measured against.
int main(int argumentCount, char** arguments) {
    const QApplication application(argumentCount, arguments);
    QApplication::setQuitOnLastWindowClosed(false);
    QMenu menu;
    for (const char* row : {"Open", "Settings…", "About"}) {
        menu.addAction(row);
    }
    QObject::connect(menu.addAction("Quit"), &QAction::triggered, &QApplication::quit);
    QPixmap image(22, 22);
    image.fill(QColor(0x3b, 0x6f, 0xe0));
    QSystemTrayIcon icon{QIcon(image)};
    // Like the application, it pops its menu up itself, below the icon.
    QObject::connect(&icon, &QSystemTrayIcon::activated, [&] { menu.popup(icon.geometry().bottomLeft()); });
    icon.show();
    return QApplication::exec();
}
