#pragma once

#include "libs/foundation/Geometry.h"

#include <cstdint>
#include <vector>

namespace parvex::platform {

/// Components from 0 to 1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;

    bool operator==(const Color&) const = default;
};

/// A line of one colour around a rounded rectangle.
struct Outline {
    struct Stroke {
        double alpha = 1;
        double blur = 0; ///< the radius of a shadow in the stroke's own colour

        bool operator==(const Stroke&) const = default;
    };

    Rect rect; ///< the middle of the line, from the bottom-left corner of what it is drawn on
    double cornerRadius = 0;
    double lineWidth = 0;
    Color color;
    std::vector<Stroke> strokes; ///< each over those before it
};

/// Premultiplied 0xAARRGGBB pixels, row by row from the top.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

/// The outline on a transparent ground of that size, at `scale` pixels a point.
[[nodiscard]] Bitmap rasterize(const Outline& outline, Size size, double scale = 1);

} // namespace parvex::platform
