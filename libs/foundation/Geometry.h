#pragma once

#include <algorithm>
#include <cmath>

namespace parvex {

struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
};

/// In points. Which way y grows is said by whoever hands one out.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    [[nodiscard]] constexpr Point origin() const { return {x, y}; }
    [[nodiscard]] constexpr Size size() const { return {width, height}; }
    [[nodiscard]] constexpr double maxX() const { return x + width; }
    [[nodiscard]] constexpr double maxY() const { return y + height; }
    [[nodiscard]] constexpr Point center() const { return {x + width / 2, y + height / 2}; }
    [[nodiscard]] constexpr bool isEmpty() const { return !(width > 0 && height > 0); }
    [[nodiscard]] constexpr double area() const { return isEmpty() ? 0 : width * height; }

    [[nodiscard]] constexpr bool contains(Point point) const {
        return point.x >= x && point.x < maxX() && point.y >= y && point.y < maxY();
    }

    [[nodiscard]] constexpr bool encloses(const Rect& other) const {
        return other.x >= x && other.maxX() <= maxX() && other.y >= y && other.maxY() <= maxY();
    }

    [[nodiscard]] constexpr bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }
    [[nodiscard]] constexpr Rect offset(double dx, double dy) const { return {x + dx, y + dy, width, height}; }

    /// The smallest rectangle of whole points that contains this one.
    [[nodiscard]] Rect integral() const {
        return {std::floor(x), std::floor(y), std::ceil(maxX()) - std::floor(x), std::ceil(maxY()) - std::floor(y)};
    }

    [[nodiscard]] constexpr Rect inset(double dx, double dy) const {
        return {x + dx, y + dy, width - 2 * dx, height - 2 * dy};
    }

    /// Empty when the two do not overlap.
    [[nodiscard]] constexpr Rect intersection(const Rect& other) const {
        const double left = std::max(x, other.x);
        const double low = std::max(y, other.y);
        const Rect overlap{left, low, std::min(maxX(), other.maxX()) - left, std::min(maxY(), other.maxY()) - low};
        return overlap.isEmpty() ? Rect{} : overlap;
    }

    /// The smallest rectangle that contains both; an empty one adds nothing.
    [[nodiscard]] constexpr Rect united(const Rect& other) const {
        if (other.isEmpty() || isEmpty()) {
            return isEmpty() ? other : *this;
        }
        const double left = std::min(x, other.x);
        const double low = std::min(y, other.y);
        return {left, low, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - low};
    }

    bool operator==(const Rect&) const = default;
};

} // namespace parvex
