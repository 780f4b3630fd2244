#include "platform/api/Outline.h"

#include "libs/foundation/Numbers.h"

#include <numbers>

namespace parvex::platform {
namespace {

/// A blur's standard deviation is half its radius, and three of those leave nothing to see.
constexpr double deviationPerBlur = 0.5;
constexpr double reachPerBlur = 3 * deviationPerBlur;

/// From the middle of the line: negative inside, positive outside.
double signedDistance(const Outline& outline, Point point) {
    const Point center = outline.rect.center();
    const double dx = std::abs(point.x - center.x) - outline.rect.width / 2 + outline.cornerRadius;
    const double dy = std::abs(point.y - center.y) - outline.rect.height / 2 + outline.cornerRadius;
    return (dx > 0 && dy > 0 ? std::hypot(dx, dy) : std::max(dx, dy)) - outline.cornerRadius;
}

double alphaAt(const Outline& outline, double distance, double scale) {
    const double half = outline.lineWidth / 2;
    double transparency = 1;
    for (const Outline::Stroke& stroke : outline.strokes) {
        if (stroke.blur > 0) {
            const double spread = stroke.blur * deviationPerBlur * std::numbers::sqrt2;
            const double shadow = (std::erf((distance + half) / spread) - std::erf((distance - half) / spread)) / 2;
            transparency *= 1 - stroke.alpha * shadow;
        }
        transparency *= 1 - stroke.alpha * clamped((half - std::abs(distance)) * scale + 0.5, 0.0, 1.0);
    }
    return 1 - transparency;
}

std::uint32_t premultiplied(const Color& color, double alpha) {
    const auto channel = [alpha](double value) {
        return rounded<std::uint32_t>(clamped(value, 0.0, 1.0) * alpha * 255);
    };
    return channel(1) << 24 | channel(color.red) << 16 | channel(color.green) << 8 | channel(color.blue);
}

} // namespace

Bitmap rasterize(const Outline& outline, Size size, double scale) {
    Bitmap bitmap{std::max(rounded(size.width * scale), 0), std::max(rounded(size.height * scale), 0)};
    bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);

    double blur = 0;
    for (const Outline::Stroke& stroke : outline.strokes) {
        blur = std::max(blur, stroke.blur);
    }
    const double reach = outline.lineWidth / 2 + blur * reachPerBlur + 1;
    const double centerColumn = outline.rect.center().x * scale;

    for (int row = 0; row < bitmap.height; ++row) {
        std::uint32_t* pixels = bitmap.pixels.data() + static_cast<std::size_t>(row) * bitmap.width;
        for (int column = 0; column < bitmap.width; ++column) {
            const double distance =
                signedDistance(outline, {(column + 0.5) / scale, size.height - (row + 0.5) / scale});
            if (std::abs(distance) <= reach) {
                pixels[column] = premultiplied(outline.color, alphaAt(outline, distance, scale));
            } else if (distance < 0) {
                // Nearly all of a large outline is its empty inside, which is symmetrical: jump across it.
                column = std::max(column, rounded(2 * centerColumn) - column - 2);
            }
        }
    }
    return bitmap;
}

} // namespace parvex::platform
