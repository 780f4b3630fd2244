#pragma once

#include "libs/foundation/Bytes.h"

#include <array>
#include <functional>

namespace parvex::finder {

/// A menu image of 16 by 16 points as one bitmap of 32 by 32 sRGB pixels. Shapes are given in points from the bottom
/// left, y upwards, and are smoothed by sampling each pixel many times.
class MenuBitmap {
public:
    static constexpr int side = 32;

    /// sRGB components from 0 to 1, not premultiplied.
    struct Colour {
        double red = 0;
        double green = 0;
        double blue = 0;
        double alpha = 1;

        [[nodiscard]] constexpr Colour at(double opacity) const { return {red, green, blue, opacity}; }
        [[nodiscard]] static constexpr Colour rgb(std::uint32_t hex) {
            return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
        }
        [[nodiscard]] static constexpr Colour white(double level, double alpha = 1) {
            return {level, level, level, alpha};
        }
    };

    struct Point {
        double x = 0;
        double y = 0;
    };

    /// How far a point lies from a shape's outline in points: below zero inside, zero or more for a line.
    using Outline = std::function<double(Point)>;

    static Outline roundedRectangle(double x, double y, double width, double height, double radius);
    static Outline circle(double x, double y, double diameter);
    /// Segments with round caps and joins.
    static Outline polyline(std::initializer_list<Point> points);
    /// Anticlockwise from one angle to another, in degrees, with round caps.
    static Outline arc(Point centre, double radius, double fromDegrees, double toDegrees);
    /// A closed convex polygon whose corners are mitred, given anticlockwise.
    static Outline convexPolygon(std::initializer_list<Point> corners);

    void fill(const Outline& shape, Colour colour);
    void stroke(const Outline& shape, Colour colour, double width);

    /// Row 0 at the top; not premultiplied, rounded to bytes.
    [[nodiscard]] std::array<std::uint8_t, 4> pixel(int x, int y) const;
    /// RGBA, 8 bits a component, marked as sRGB.
    [[nodiscard]] Bytes png() const;

private:
    void paint(const std::function<bool(Point)>& covers, Colour colour);

    /// Premultiplied RGBA, row 0 at the top.
    std::array<std::array<double, 4>, side * side> pixels_{};
};

} // namespace parvex::finder
