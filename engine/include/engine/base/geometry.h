/*
 * Small value types that hold plain floats and own nothing, so copies are independent. A Rect is
 * an origin Point plus a Size, and its edges are derived on demand instead of stored. An
 * AffineTransform maps Points, and chains and inverts through new values, leaving its operands
 * unchanged. Nothing here validates input: negative sizes and zero divisors pass straight through.
 */
#pragma once
// Points, sizes, rectangles and 2-D affine transforms in design units.

#include <cmath>

namespace engine {

struct Point {
    float x = 0, y = 0;
    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}
    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    constexpr Point operator/(float s) const { return {x / s, y / s}; }
    constexpr Point operator-() const { return {-x, -y}; }
    Point& operator+=(Point o) { x += o.x; y += o.y; return *this; }
    Point& operator-=(Point o) { x -= o.x; y -= o.y; return *this; }
    // Exact float comparison, so results reached by different arithmetic may differ in the last
    // bit and compare unequal.
    constexpr bool operator==(const Point&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Point o) const { return (*this - o).length(); }
};

using Vec2 = Point;

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height / 2; }

    // Edges count as inside.
    bool containsPoint(Point p) const {
        // Neighbours share their border: x = 10 lies in both 0..10 and 10..20. A negative width or
        // height contains no point.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Touching edges count as intersecting.
    bool intersectsRect(const Rect& r) const {
        // Negates the four ways to be fully apart, so a rectangle lying inside the other also
        // counts.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this then other): apply this first, then other.
    AffineTransform then(const AffineTransform& o) const {
        // Order matters: scaling by 2 then moving by 10 takes x = 3 to 16, while moving first
        // gives 26.
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c,
                c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    float determinant() const { return a * d - b * c; }
    // The absolute value lets mirroring transforms, whose determinant is negative, pass.
    bool invertible() const { return std::fabs(determinant()) > 1e-12f; }
    // Identity-free inverse; callers check invertible() first.
    AffineTransform inverse() const {
        float det = determinant();
        // Explicit zeros collapse every finite point to (0, 0); empty braces would give the
        // identity instead.
        if (std::fabs(det) <= 1e-12f) return {0, 0, 0, 0, 0, 0};
        float id = 1.0f / det;
        // The translation is undone through the inverted matrix: scale 2 with tx = 10 yields scale
        // 0.5 with tx = -5, taking 16 back to 3.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // Axis-aligned bounds of a transformed rectangle.
    Rect applyToRect(const Rect& r) const;
};

}  // namespace engine
