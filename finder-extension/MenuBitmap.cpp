#include "finder-extension/MenuBitmap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace parvex::finder {

namespace {

/// Samples a pixel takes along each axis.
constexpr int samplesPerAxis = 8;
constexpr double pixelsPerPoint = MenuBitmap::side / 16.0;

using Point = MenuBitmap::Point;

double length(double x, double y) {
    return std::hypot(x, y);
}

double distanceToSegment(Point point, Point from, Point to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double lengthSquared = dx * dx + dy * dy;
    const double along = lengthSquared > 0
                             ? std::clamp(((point.x - from.x) * dx + (point.y - from.y) * dy) / lengthSquared, 0.0, 1.0)
                             : 0.0;
    return length(point.x - from.x - along * dx, point.y - from.y - along * dy);
}

std::uint32_t crc32(ByteView bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t index = 0; index < entries.size(); ++index) {
            std::uint32_t value = index;
            for (int bit = 0; bit < 8; ++bit) {
                value = (value & 1) != 0 ? 0xEDB88320U ^ (value >> 1) : value >> 1;
            }
            entries[index] = value;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const std::uint8_t byte : bytes) {
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFU;
}

std::uint32_t adler32(ByteView bytes) {
    constexpr std::uint32_t modulus = 65'521;
    std::uint32_t low = 1;
    std::uint32_t high = 0;
    for (const std::uint8_t byte : bytes) {
        low = (low + byte) % modulus;
        high = (high + low) % modulus;
    }
    return (high << 16) | low;
}

void appendChunk(Bytes& png, std::string_view type, ByteView data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    append(png, asBytes(type));
    append(png, data);
    appendBigEndian(png, crc32(ByteView(png).subspan(start)));
}

} // namespace

MenuBitmap::Outline MenuBitmap::roundedRectangle(double x, double y, double width, double height, double radius) {
    return [=](Point point) {
        const double qx = std::abs(point.x - (x + width / 2)) - (width / 2 - radius);
        const double qy = std::abs(point.y - (y + height / 2)) - (height / 2 - radius);
        return length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };
}

MenuBitmap::Outline MenuBitmap::circle(double x, double y, double diameter) {
    return
        [=](Point point) { return length(point.x - (x + diameter / 2), point.y - (y + diameter / 2)) - diameter / 2; };
}

MenuBitmap::Outline MenuBitmap::polyline(std::initializer_list<Point> points) {
    return [corners = std::vector<Point>(points)](Point point) {
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t index = 1; index < corners.size(); ++index) {
            nearest = std::min(nearest, distanceToSegment(point, corners[index - 1], corners[index]));
        }
        return nearest;
    };
}

MenuBitmap::Outline MenuBitmap::arc(Point centre, double radius, double fromDegrees, double toDegrees) {
    constexpr double radiansPerDegree = std::numbers::pi / 180;
    const auto at = [&](double degrees) {
        return Point{centre.x + radius * std::cos(degrees * radiansPerDegree),
                     centre.y + radius * std::sin(degrees * radiansPerDegree)};
    };
    return [=, from = at(fromDegrees), to = at(toDegrees)](Point point) {
        const double dx = point.x - centre.x;
        const double dy = point.y - centre.y;
        const double sweep = std::fmod(std::fmod(toDegrees - fromDegrees, 360) + 360, 360);
        const double angle = std::fmod(std::fmod(std::atan2(dy, dx) / radiansPerDegree - fromDegrees, 360) + 360, 360);
        if (angle <= sweep) {
            return std::abs(length(dx, dy) - radius);
        }
        return std::min(length(point.x - from.x, point.y - from.y), length(point.x - to.x, point.y - to.y));
    };
}

MenuBitmap::Outline MenuBitmap::convexPolygon(std::initializer_list<Point> corners) {
    // The farthest of the edges' lines: its bands of equal value are the outline moved out with mitred corners.
    return [corners = std::vector<Point>(corners)](Point point) {
        double farthest = -std::numeric_limits<double>::infinity();
        for (std::size_t index = 0; index < corners.size(); ++index) {
            const Point from = corners[index];
            const Point to = corners[(index + 1) % corners.size()];
            const double edge = length(to.x - from.x, to.y - from.y);
            // Outward for corners given anticlockwise.
            const double across = ((point.x - from.x) * (to.y - from.y) - (point.y - from.y) * (to.x - from.x)) / edge;
            farthest = std::max(farthest, across);
        }
        return farthest;
    };
}

void MenuBitmap::fill(const Outline& shape, Colour colour) {
    paint([&](Point point) { return shape(point) <= 0; }, colour);
}

void MenuBitmap::stroke(const Outline& shape, Colour colour, double width) {
    paint([&](Point point) { return std::abs(shape(point)) <= width / 2; }, colour);
}

void MenuBitmap::paint(const std::function<bool(Point)>& covers, Colour colour) {
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            int covered = 0;
            for (int sampleRow = 0; sampleRow < samplesPerAxis; ++sampleRow) {
                for (int sampleColumn = 0; sampleColumn < samplesPerAxis; ++sampleColumn) {
                    const double x = column + (sampleColumn + 0.5) / samplesPerAxis;
                    const double y = row + (sampleRow + 0.5) / samplesPerAxis;
                    covered += covers({x / pixelsPerPoint, (side - y) / pixelsPerPoint}) ? 1 : 0;
                }
            }
            const double alpha = colour.alpha * covered / (samplesPerAxis * samplesPerAxis);
            auto& pixel = pixels_[static_cast<std::size_t>(row * side + column)];
            const std::array<double, 4> source{colour.red * alpha, colour.green * alpha, colour.blue * alpha, alpha};
            for (std::size_t component = 0; component < pixel.size(); ++component) {
                pixel[component] = source[component] + pixel[component] * (1 - alpha);
            }
        }
    }
}

std::array<std::uint8_t, 4> MenuBitmap::pixel(int x, int y) const {
    const auto& premultiplied = pixels_.at(static_cast<std::size_t>(y * side + x));
    const double alpha = premultiplied[3];
    const auto byte = [](double value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    if (alpha <= 0) {
        return {0, 0, 0, 0};
    }
    return {byte(premultiplied[0] / alpha), byte(premultiplied[1] / alpha), byte(premultiplied[2] / alpha),
            byte(alpha)};
}

Bytes MenuBitmap::png() const {
    using namespace std::string_view_literals;
    Bytes png = toBytes("\x89PNG\r\n\x1A\n"sv);
    Bytes header;
    appendBigEndian(header, static_cast<std::uint32_t>(side));
    appendBigEndian(header, static_cast<std::uint32_t>(side));
    // 8 bits a component, RGBA, the one compression, the one filter, not interlaced.
    append(header, asBytes("\x08\x06\x00\x00\x00"sv));
    appendChunk(png, "IHDR", header);
    // Perceptual rendering.
    appendChunk(png, "sRGB", asBytes("\x00"sv));

    Bytes rows;
    for (int y = 0; y < side; ++y) {
        rows.push_back(0); // no filter
        for (int x = 0; x < side; ++x) {
            const auto components = pixel(x, y);
            rows.insert(rows.end(), components.begin(), components.end());
        }
    }
    // A zlib stream of one stored block: the image is small, and simple to check.
    Bytes stream = {0x78, 0x01, 0x01};
    const auto size = static_cast<std::uint16_t>(rows.size());
    const auto complement = static_cast<std::uint16_t>(~size);
    for (const std::uint16_t value : {size, complement}) {
        stream.push_back(static_cast<std::uint8_t>(value & 0xFF));
        stream.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    append(stream, rows);
    appendBigEndian(stream, adler32(rows));
    appendChunk(png, "IDAT", stream);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace parvex::finder
