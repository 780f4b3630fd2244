#include "ParvexPro/ui-kit/Symbols.h"

#include "ParvexPro/ui-kit/Strings.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <map>
#include <memory>

/// Links the pictures in from the static library. The macro works only outside namespaces.
static void loadPictures() {
    Q_INIT_RESOURCE(UiKitPictures);
}

namespace parvex::ui {
namespace {

/// Draws into a square.
using Drawing = std::function<void(QPainter&, const QRectF&)>;
using Tint = std::function<QColor()>;

/// Draws afresh for every size, and so is always sharp and in the colours of the moment.
class DrawnIconEngine final : public QIconEngine {
public:
    /// Without a tint the drawing keeps its own colours.
    DrawnIconEngine(Drawing drawing, Tint tint) : drawing_(std::move(drawing)), tint_(std::move(tint)) {}

    [[nodiscard]] QIconEngine* clone() const override { return new DrawnIconEngine(drawing_, tint_); }

    void paint(QPainter* painter, const QRect& bounds, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(bounds, pixmap(bounds.size() * painter->device()->devicePixelRatio(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) override {
        if (size.isEmpty()) {
            return {};
        }
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const double side = std::min(size.width(), size.height());
        painter.save();
        drawing_(painter, QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side));
        painter.restore();
        if (tint_) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), tintFor(mode));
        }
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    /// Window managers and trays are sent one picture for each of these.
    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};
    }

private:
    [[nodiscard]] QColor tintFor(QIcon::Mode mode) const {
        switch (mode) {
        case QIcon::Disabled: return color(Tone::disabled);
        case QIcon::Selected: return QApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
        default: return tint_();
        }
    }

    Drawing drawing_;
    Tint tint_;
};

QString resourcePath(const QString& name) {
    loadPictures();
    return ":/" + name + ".svg";
}

QString symbolPath(std::string_view name) {
    return resourcePath("symbols/" + qt(name));
}

/// The parsed picture of a file, shared by every icon drawn from it while any of them holds it.
std::shared_ptr<QSvgRenderer> parsedPicture(const QString& path) {
    static std::map<QString, std::weak_ptr<QSvgRenderer>> parsed;
    std::weak_ptr<QSvgRenderer>& entry = parsed[path];
    auto renderer = entry.lock();
    if (!renderer) {
        renderer = std::make_shared<QSvgRenderer>(path);
        entry = renderer;
    }
    return renderer;
}

/// Parses the file when it is first drawn: most icons of the menus are made long before they are shown, if ever.
Drawing svgDrawing(const QString& path) {
    return [path, renderer = std::shared_ptr<QSvgRenderer>()](QPainter& painter, const QRectF& bounds) mutable {
        if (!renderer) {
            renderer = parsedPicture(path);
        }
        renderer->render(&painter, bounds);
    };
}

QIcon tintedSymbol(std::string_view name, Tint tint) {
    return hasSymbol(name) ? QIcon(new DrawnIconEngine(svgDrawing(symbolPath(name)), std::move(tint))) : QIcon();
}

} // namespace

bool hasSymbol(std::string_view name) {
    return QFile::exists(symbolPath(name));
}

QIcon symbolIcon(std::string_view name, Tone tone) {
    return tintedSymbol(name, [tone] { return symbolColor(tone); });
}

QIcon symbolIcon(std::string_view name, const QColor& color) {
    return tintedSymbol(name, [color] { return color; });
}

QIcon templateIcon(double side, std::function<void(QPainter&)> draw, Tone tone) {
    auto scaled = [side, draw = std::move(draw)](QPainter& painter, const QRectF& bounds) {
        painter.translate(bounds.topLeft());
        painter.scale(bounds.width() / side, bounds.height() / side);
        draw(painter);
    };
    return QIcon(new DrawnIconEngine(std::move(scaled), [tone] { return symbolColor(tone); }));
}

QIcon drawnIcon(std::function<void(QPainter&, int side)> draw) {
    auto square = [draw = std::move(draw)](QPainter& painter, const QRectF& bounds) {
        painter.translate(bounds.topLeft());
        draw(painter, static_cast<int>(bounds.width()));
    };
    return QIcon(new DrawnIconEngine(std::move(square), nullptr));
}

QIcon appIcon() {
    return QIcon(new DrawnIconEngine(svgDrawing(resourcePath("AppIcon")), nullptr));
}

QPixmap cachedAppIconImage(int size) {
    // Images, unlike pixmaps, may outlive the application object.
    static std::map<int, QImage> images;
    QImage& image = images[size];
    if (image.isNull()) {
        image = appIcon().pixmap(size).toImage();
    }
    return QPixmap::fromImage(image);
}

} // namespace parvex::ui
