#include "finder-extension/MenuBitmap.h"
#include "finder-extension/MenuImage.h"

namespace parvex::finder {
namespace {

using Colour = MenuBitmap::Colour;
using Point = MenuBitmap::Point;

constexpr Colour blue = Colour::rgb(0x007AFF);
constexpr Colour green = Colour::rgb(0x28CD41);
constexpr Colour red = Colour::rgb(0xFF3B30);
constexpr Colour white = Colour::white(1);
constexpr Colour paleBlue = blue.at(0.16);
constexpr Colour paper = Colour::white(1, 0.96);

/// One way a shape is painted: filled, then stroked, either one left out.
struct Style {
    std::optional<Colour> fill;
    std::optional<Colour> stroke;
    double width = 0;
};

void draw(MenuBitmap& bitmap, const MenuBitmap::Outline& shape, const Style& style) {
    if (style.fill) {
        bitmap.fill(shape, *style.fill);
    }
    if (style.stroke) {
        bitmap.stroke(shape, *style.stroke, style.width);
    }
}

void box(MenuBitmap& bitmap, double x, double y, double width, double height, double radius, const Style& style) {
    draw(bitmap, MenuBitmap::roundedRectangle(x, y, width, height, radius), style);
}

void plusBadge(MenuBitmap& bitmap) {
    constexpr double x = 9.2;
    constexpr double y = 1;
    constexpr double diameter = 6.3;
    constexpr Point centre{x + diameter / 2, y + diameter / 2};
    constexpr double arm = 1.6;
    bitmap.fill(MenuBitmap::circle(x, y, diameter), green);
    bitmap.stroke(MenuBitmap::polyline({{centre.x - arm, centre.y}, {centre.x + arm, centre.y}}), white, 1.2);
    bitmap.stroke(MenuBitmap::polyline({{centre.x, centre.y - arm}, {centre.x, centre.y + arm}}), white, 1.2);
}

void folder(MenuBitmap& bitmap) {
    const auto body = MenuBitmap::roundedRectangle(2, 3, 12, 8.5, 1.5);
    bitmap.fill(body, paleBlue);
    box(bitmap, 2, 10.2, 5.5, 2.8, 1.2, {paleBlue, blue, 1.2});
    bitmap.stroke(body, blue, 1.2);
}

MenuImage drawn(const std::function<void(MenuBitmap&)>& shapes) {
    MenuBitmap bitmap;
    shapes(bitmap);
    return MenuImage::file(bitmap.png());
}

} // namespace

const MenuImage& DrawnImages::newFile() {
    static const MenuImage image = drawn([](MenuBitmap& bitmap) {
        box(bitmap, 3, 2.5, 9, 11.5, 1.5, {paper, blue, 1.2});
        bitmap.stroke(MenuBitmap::polyline({{5, 10.8}, {10, 10.8}}), blue.at(0.62), 1);
        bitmap.stroke(MenuBitmap::polyline({{5, 8.6}, {9, 8.6}}), blue.at(0.62), 1);
        plusBadge(bitmap);
    });
    return image;
}

const MenuImage& DrawnImages::newFolder() {
    static const MenuImage image = drawn([](MenuBitmap& bitmap) {
        folder(bitmap);
        plusBadge(bitmap);
    });
    return image;
}

const MenuImage& DrawnImages::paste() {
    static const MenuImage image = drawn([](MenuBitmap& bitmap) {
        box(bitmap, 3, 1.8, 10, 12.2, 1.6, {paleBlue, blue, 1.15});
        box(bitmap, 4.8, 3.5, 6.4, 8.5, 1, {paper, blue.at(0.5), 0.65});
        box(bitmap, 5.5, 11.8, 5, 2.6, 1.2, {blue, {}, 0});
        bitmap.stroke(MenuBitmap::polyline({{8, 9.8}, {8, 5.9}}), green, 1.1);
        bitmap.stroke(MenuBitmap::polyline({{6.5, 7.1}, {8, 5.6}, {9.5, 7.1}}), green, 1.1);
    });
    return image;
}

const MenuImage& DrawnImages::moveHere() {
    static const MenuImage image = drawn([](MenuBitmap& bitmap) {
        folder(bitmap);
        bitmap.stroke(MenuBitmap::polyline({{4.8, 7.1}, {10.9, 7.1}}), green, 1.45);
        bitmap.stroke(MenuBitmap::polyline({{8.8, 9.2}, {11.1, 7.1}, {8.8, 5}}), green, 1.45);
    });
    return image;
}

const MenuImage& DrawnImages::copyPath() {
    static const MenuImage image = drawn([](MenuBitmap& bitmap) {
        box(bitmap, 2.5, 2.5, 9, 10.5, 1.5, {paleBlue, blue.at(0.62), 1.2});
        box(bitmap, 5, 5, 9, 9, 1.5, {paper, blue, 1.35});
        bitmap.stroke(MenuBitmap::polyline({{7, 9.3}, {11.8, 9.3}}), blue, 1.1);
        bitmap.stroke(MenuBitmap::polyline({{7, 7.2}, {10.4, 7.2}}), blue, 1.1);
    });
    return image;
}

const MenuImage& DrawnImages::secureArchive() {
    static const MenuImage image = drawn([](MenuBitmap& bitmap) {
        box(bitmap, 3, 2, 10, 12, 1.5, {Colour::white(0.97), blue, 1.15});
        bitmap.stroke(MenuBitmap::arc({8, 7.6}, 2.2, 0, 180), blue, 1.25);
        box(bitmap, 5.3, 3.2, 5.4, 4.4, 1, {blue, {}, 0});
    });
    return image;
}

const MenuImage& DrawnImages::textEditFallback() {
    static const MenuImage image = drawn([](MenuBitmap& bitmap) {
        box(bitmap, 3.25, 1.5, 9.75, 13, 1.2, {Colour::white(0.97), Colour::white(0.55, 0.55), 0.7});
        draw(bitmap, MenuBitmap::convexPolygon({{10.1, 14.1}, {10.1, 11.2}, {13, 11.2}}),
             {Colour::white(0.86), Colour::white(0.62, 0.45), 0.55});
        for (int line = 0; 4.6 + 1.9 * line <= 10.2; ++line) {
            const double y = 4.6 + 1.9 * line;
            bitmap.stroke(MenuBitmap::polyline({{4.8, y}, {11.1, y}}), red.at(0.42), 0.65);
        }
    });
    return image;
}

} // namespace parvex::finder
