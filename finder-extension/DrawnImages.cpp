#include "finder-extension/MenuImage.h"

#include <fmt/format.h>

namespace parvex::finder {
namespace {

struct Colour {
    std::string_view rgb = "none";
    double alpha = 1;

    [[nodiscard]] constexpr Colour at(double opacity) const { return {rgb, opacity}; }
};

struct Style {
    Colour fill;
    Colour stroke;
    double width = 0;
};

constexpr Colour none;
constexpr Colour blue{"#007aff"};
constexpr Colour green{"#28cd41"};
constexpr Colour red{"#ff3b30"};
constexpr Colour white{"#ffffff"};
constexpr Colour paleBlue = blue.at(0.16);
constexpr Colour paper = white.at(0.96);
constexpr Colour page{"#f7f7f7"};
constexpr Colour pageEdge{"#8c8c8c", 0.55};
constexpr Colour fold{"#dbdbdb"};
constexpr Colour foldEdge{"#9e9e9e", 0.45};

std::string attributes(const Style& style) {
    return fmt::format(R"(fill="{}" fill-opacity="{}" stroke="{}" stroke-opacity="{}" stroke-width="{}")",
                       style.fill.rgb, style.fill.alpha, style.stroke.rgb, style.stroke.alpha, style.width);
}

std::string box(double x, double y, double width, double height, double radius, const Style& style) {
    return fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" rx="{}" {}/>)", x, y, width, height, radius,
                       attributes(style));
}

std::string shape(std::string_view path, const Style& style) {
    return fmt::format(R"(<path d="{}" {}/>)", path, attributes(style));
}

std::string lines(std::string_view path, Colour colour, double width) {
    return fmt::format(R"(<g stroke-linecap="round" stroke-linejoin="round">{}</g>)",
                       shape(path, {none, colour, width}));
}

/// Shapes are given in points from the bottom left, and shown at two pixels a point.
MenuImage drawing(std::initializer_list<std::string> shapes) {
    return {MenuImage::Format::svg,
            fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 16 16">)"
                        R"svg(<g transform="matrix(1 0 0 -1 0 16)">{}</g></svg>)svg",
                        fmt::join(shapes, ""))};
}

std::string plusBadge() {
    return box(9.2, 1, 6.3, 6.3, 3.15, {green}) + lines("M10.75 4.15H13.95 M12.35 2.55V5.75", white, 1.2);
}

std::string folder() {
    const auto body = [](const Style& style) { return box(2, 3, 12, 8.5, 1.5, style); };
    return body({paleBlue}) + box(2, 10.2, 5.5, 2.8, 1.2, {paleBlue, blue, 1.2}) + body({none, blue, 1.2});
}

} // namespace

const MenuImage& DrawnImages::newFile() {
    static const MenuImage image = drawing({
        box(3, 2.5, 9, 11.5, 1.5, {paper, blue, 1.2}),
        lines("M5 10.8H10 M5 8.6H9", blue.at(0.62), 1),
        plusBadge(),
    });
    return image;
}

const MenuImage& DrawnImages::newFolder() {
    static const MenuImage image = drawing({folder(), plusBadge()});
    return image;
}

const MenuImage& DrawnImages::paste() {
    static const MenuImage image = drawing({
        box(3, 1.8, 10, 12.2, 1.6, {paleBlue, blue, 1.15}),
        box(4.8, 3.5, 6.4, 8.5, 1, {paper, blue.at(0.5), 0.65}),
        box(5.5, 11.8, 5, 2.6, 1.2, {blue}),
        lines("M8 9.8V5.9 M6.5 7.1L8 5.6L9.5 7.1", green, 1.1),
    });
    return image;
}

const MenuImage& DrawnImages::moveHere() {
    static const MenuImage image = drawing({folder(), lines("M4.8 7.1H10.9 M8.8 9.2L11.1 7.1L8.8 5", green, 1.45)});
    return image;
}

const MenuImage& DrawnImages::copyPath() {
    static const MenuImage image = drawing({
        box(2.5, 2.5, 9, 10.5, 1.5, {paleBlue, blue.at(0.62), 1.2}),
        box(5, 5, 9, 9, 1.5, {paper, blue, 1.35}),
        lines("M7 9.3H11.8 M7 7.2H10.4", blue, 1.1),
    });
    return image;
}

const MenuImage& DrawnImages::secureArchive() {
    static const MenuImage image = drawing({
        box(3, 2, 10, 12, 1.5, {page, blue, 1.15}),
        lines("M10.2 7.6A2.2 2.2 0 0 1 5.8 7.6", blue, 1.25),
        box(5.3, 3.2, 5.4, 4.4, 1, {blue}),
    });
    return image;
}

const MenuImage& DrawnImages::textEditFallback() {
    static const MenuImage image = drawing({
        box(3.25, 1.5, 9.75, 13, 1.2, {page, pageEdge, 0.7}),
        shape("M10.1 14.1L13 11.2H10.1Z", {fold, foldEdge, 0.55}),
        lines("M4.8 4.6H11.1 M4.8 6.5H11.1 M4.8 8.4H11.1", red.at(0.42), 0.65),
    });
    return image;
}

} // namespace parvex::finder
