/*
 * Holds a rectangle as a corner and a size, and derives its far corner, centre and containment
 * from them.
 */
#pragma once
// An axis-aligned rectangle: its lower-left corner and its size.
#include "platform/math/Vector.h"

#include <algorithm>

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static Rect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    // All four edges count as inside, so a point on the shared edge of two touching rectangles is
    // in both; a negative width or height contains nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect& o) const { return min() == o.min() && max() == o.max(); }
};

} // namespace engine
