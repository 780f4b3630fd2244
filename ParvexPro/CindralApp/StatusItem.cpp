#include "ParvexPro/CindralApp/StatusItem.h"

#include "ParvexPro/ui-kit/Placement.h"
#include "ParvexPro/ui-kit/Strings.h"
#include "ParvexPro/ui-kit/Symbols.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cstring>

namespace parvex::app {
namespace {

constexpr std::string_view usualSymbol = "display";
/// Longer than the toolkit takes to settle the focus of a window that has gone: on X11 it waits 100 ms for another
/// window of the application to take the focus.
constexpr Seconds focusPatience = 1s;

/// The window that had the focus has gone, such as the menu that a click on a row has just closed, and the toolkit
/// has not yet said that no window of ours is active. When it does, it closes every open menu.
bool isFocusUnsettled() {
    const QWindow* focused = QGuiApplication::focusWindow();
    return focused != nullptr && !focused->isVisible();
}

/// A tray does not tell its colour, so the symbol brings its own ground, of a tone that stands out from dark and light.
/// It is drawn only when the tray shows it, which keeps that out of the time before the icon appears.
QIcon badgedIcon(std::string_view symbol) {
    return ui::drawnIcon([glyph = ui::symbolIcon(symbol, Qt::white)](QPainter& painter, int side) {
        const QRect square(0, 0, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3b, 0x6f, 0xe0));
        painter.drawRoundedRect(square, side / 4.5, side / 4.5);
        const int margin = side / 6;
        glyph.paint(&painter, square.adjusted(margin, margin, -margin, -margin));
    });
}

/// From the pixels of the screen to the toolkit's coordinates, which differ when the toolkit scales.
QRect fromScreenPixels(const Rect& frame) {
    const QPoint pixel(static_cast<int>(frame.x), static_cast<int>(frame.y));
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        const double ratio = screen->devicePixelRatio();
        if (QRect(area.topLeft(), area.size() * ratio).contains(pixel)) {
            const QPoint origin = area.topLeft() + (pixel - area.topLeft()) / ratio;
            return {origin, QSize(static_cast<int>(frame.width / ratio), static_cast<int>(frame.height / ratio))};
        }
    }
    return {};
}

} // namespace

StatusItem::StatusItem(const platform::Screens& screens, platform::Scheduler& scheduler, QMenu& menu,
                       std::string_view applicationName, platform::SystemTray& tray, ui::MenuHoverTooltip& tooltip)
    : screens_(screens), scheduler_(scheduler), menu_(menu), tray_(tray), tooltip_(tooltip), name_(applicationName) {
    // Otherwise the click on the icon that closes the menu would open it again.
    menu_.setAttribute(Qt::WA_NoMouseReplay);
    icon_.setToolTip(ui::qt(applicationName));
    setSymbol(std::nullopt);
    QObject::connect(&icon_, &QSystemTrayIcon::activated, [this] { showMenu(menuPosition()); });
    // Queued, so that the menu opens after the toolkit has closed the menus of an application that is not active.
    QObject::connect(
        qApp, &QGuiApplication::focusWindowChanged, &icon_,
        [this] {
            if (deferredPosition_ && !isFocusUnsettled()) {
                openMenu(*deferredPosition_);
            }
        },
        Qt::QueuedConnection);
    // An icon belongs to the tray that took it in.
    trayChange_ = tray_.observe([this] {
        windowIcon_.reset();
        place();
    });
}

void StatusItem::install() {
    isInstalled_ = true;
    place();
}

void StatusItem::remove() {
    isInstalled_ = false;
    deferredPosition_.reset();
    deferredLimit_.reset();
    windowIcon_.reset();
    icon_.hide();
}

void StatusItem::place() {
    if (!isInstalled_) {
        return;
    }
    if (!windowIcon_ && tray_.isPresent()) {
        windowIcon_ = tray_.addIcon({
            .name = name_,
            .draw = [this](int width, int height) { return drawn(width, height); },
            .clicked = [this] { showMenu(menuPosition()); },
            .hovered = [this](bool isPointerOver) { showName(isPointerOver); },
        });
    }
    // The toolkit's icon would find the same tray, and stand beside ours.
    if (windowIcon_) {
        icon_.hide();
    } else {
        icon_.show();
    }
}

void StatusItem::showName(bool isPointerOver) {
    // Over the open menu the tool tip belongs to its rows.
    if (isPointerOver && !menu_.isVisible() && windowIcon_) {
        tooltip_.scheduleShow(ui::qt(name_), fromScreenPixels(windowIcon_->frame()));
    } else if (tooltip_.owner() == nullptr) {
        tooltip_.hide();
    }
}

void StatusItem::setSymbol(const std::optional<std::string>& symbol) {
    const std::string_view name = symbol && ui::hasSymbol(*symbol) ? std::string_view(*symbol) : usualSymbol;
    if (name != symbol_) {
        symbol_ = name;
        icon_.setIcon(badgedIcon(name));
        if (windowIcon_) {
            windowIcon_->redraw();
        }
    }
}

platform::TrayPixels StatusItem::drawn(int width, int height) const {
    // Drawn at the pixel size itself, square and centred, so that it stays sharp at any size the tray gives.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        const int side = std::min(width, height);
        icon_.icon().paint(&painter, QRect((width - side) / 2, (height - side) / 2, side, side));
    }
    platform::TrayPixels pixels{.width = width, .height = height};
    pixels.values.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        std::memcpy(&pixels.values[static_cast<std::size_t>(row) * static_cast<std::size_t>(width)],
                    image.constScanLine(row), static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    }
    return pixels;
}

void StatusItem::reinstallAndShowMenu() {
    // A new icon has no place until the tray has taken it in, and showing it would close an open menu.
    const QPoint position = menuPosition();
    remove();
    install();
    showMenu(position);
}

void StatusItem::showMenu(QPoint position) {
    if (isFocusUnsettled() && !menu_.isVisible()) {
        // A menu shown now would close at once, and the click would seem to do nothing. It waits for the focus, but
        // not for good.
        deferredPosition_ = position;
        if (!deferredLimit_) {
            deferredLimit_ = scheduler_.after(focusPatience, [this] { openMenu(*deferredPosition_); });
        }
        return;
    }
    openMenu(position);
}

void StatusItem::openMenu(QPoint position) {
    deferredPosition_.reset();
    deferredLimit_.reset();
    if (QWidget* question = QApplication::activeModalWidget()) {
        // It has to be answered first, and may lie behind other windows, or on another screen than the icon, where
        // the click would seem to do nothing.
        if (!ui::isOnPointerScreen(*question)) {
            ui::centerOnScreen(screens_, *question);
        }
        ui::bringForward(*question);
    } else if (!menu_.isVisible()) {
        menu_.popup(position);
    }
}

QPoint StatusItem::menuPosition() {
    const QRect frame = windowIcon_ ? fromScreenPixels(windowIcon_->frame()) : icon_.geometry();
    if (frame.isEmpty()) {
        return QCursor::pos();
    }
    // Against the edge of the panel that holds the icon, where the work area begins. A menu that does not fit below
    // its position opens upwards from it.
    const QRect area = ui::availableArea(screens_, frame.center());
    const bool isAtTop = frame.center().y() < area.center().y();
    return isAtTop ? QPoint(frame.left(), std::max(frame.bottom() + 1, area.top()))
                   : QPoint(frame.left(), std::min(frame.top(), area.bottom() + 1));
}

} // namespace parvex::app
