/*
 * Draws the sprites from formulas. A shape is a function giving the signed distance to its edge;
 * std::min joins two shapes, std::max keeps what they share, and std::max with a negated shape
 * cuts that one out. Rasterize turns a shape into white pixels whose alpha follows the distance,
 * and Sprite::Create wraps them. Icons are laid out on a 128 by 128 grid with y up, one unit a
 * pixel. The functions in Sprites keep what they make in statics, so a sprite is drawn once and
 * then shared.
 */
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

namespace engine {
namespace {

std::atomic<std::uint64_t> nextTextureId{1};

// Signed distance in pixels, negative inside.
using Shape = std::function<float(float x, float y)>;

float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// hx and hy are half sizes that include the rounding: the box is shrunk by round, then grown back.
// With hx 10 and round 3, a point 10 to the right of the middle has dx 3 and distance 3 - 3 = 0.
float Box(float x, float y, float cx, float cy, float hx, float hy, float round = 0.0f) {
    const float dx = std::fabs(x - cx) - hx + round, dy = std::fabs(y - cy) - hy + round;
    const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    return outside + std::min(std::max(dx, dy), 0.0f) - round;
}

float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // Clamping t to the ends gives round caps; the two ends must differ, or this divides by zero.
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - r;
}

// A convex polygon given counter-clockwise (y up); exact inside, close enough at the edge.
float Convex(float x, float y, std::initializer_list<std::pair<float, float>> pts) {
    const std::pair<float, float>* p = pts.begin();
    const std::size_t n = pts.size();
    float d = -1e9f;
    for (std::size_t i = 0; i < n; ++i) {
        const auto [ax, ay] = p[i];
        const auto [bx, by] = p[(i + 1) % n];
        const float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
        // Positive to the right of the edge, which is outside for counter-clockwise points: for an
        // edge from (0, 0) to (10, 0), a point at y = -2 gives 20 / 10 = 2. Clockwise points would
        // flip the sign.
        d = std::max(d, ((x - ax) * ey - (y - ay) * ex) / len);
    }
    return d;
}

// Fades over one pixel centred on the edge: -0.5 gives 255, 0 gives 128 and 0.5 gives 0.
std::uint8_t Alpha(float d) {
    return static_cast<std::uint8_t>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The shapes' distances change by at most about as much as their points are apart (the steepest,
// the sound arcs, by 1.02), so a block whose middle lies well clear of every edge is wholly inside
// or outside: it takes one look instead of one a pixel. Icons are made the first time they are
// shown, in the middle of play.
constexpr int kBlock = 8;
constexpr float kSteepest = 1.5f;

std::vector<std::uint8_t> Rasterize(int w, int h, const Shape& shape) {
    // Everything starts as opaque white, so only alpha is written later and clear pixels stay
    // white too.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 255);
    const auto set = [&](int row, int col, std::uint8_t a) {
        rgba[static_cast<std::size_t>((row * w + col) * 4 + 3)] = a;
    };
    // The farthest pixel centre is 3.5 pixels from the block's middle both ways, 4.95 along the
    // diagonal. Times the slope bound, plus the half pixel where alpha fades and a small margin,
    // that is about 7.93.
    const float reach = static_cast<float>(kBlock - 1) * 0.5f * std::sqrt(2.0f) * kSteepest + 0.5f + 0.01f;
    const float half = static_cast<float>(kBlock) * 0.5f;
    for (int top = 0; top < h; top += kBlock)
        for (int left = 0; left < w; left += kBlock) {
            const int bottom = std::min(top + kBlock, h), right = std::min(left + kBlock, w);
            // Shapes are written with y up; texture rows run from the top.
            if (bottom - top == kBlock && right - left == kBlock) {
                const float d = shape(static_cast<float>(left) + half, static_cast<float>(h - top) - half);
                if (std::fabs(d) > reach) {
                    const std::uint8_t a = d > 0 ? 0 : 255;
                    for (int row = top; row < bottom; ++row)
                        for (int col = left; col < right; ++col) set(row, col, a);
                    continue;
                }
            }
            for (int row = top; row < bottom; ++row)
                for (int col = left; col < right; ++col)
                    set(row, col,
                        Alpha(shape(static_cast<float>(col) + 0.5f, static_cast<float>(h - row) - 0.5f)));
        }
    return rgba;
}

float Gear(float x, float y) {
    float d = Circle(x, y, 64, 64, 38);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 4.0f, c = std::cos(a), s = std::sin(a);
        // Turns the point into the tooth's own frame, so one box at x = 44 serves all eight teeth.
        // It reaches from 32 to 56 and so overlaps the disc of radius 38.
        const float lx = (x - 64) * c + (y - 64) * s, ly = -(x - 64) * s + (y - 64) * c;
        d = std::min(d, Box(lx, ly, 44, 0, 12, 10, 3));
    }
    return std::max(d, -Circle(x, y, 64, 64, 16));
}

float Speaker(float x, float y) {
    return std::min(Box(x, y, 30, 64, 12, 16, 3), Convex(x, y, {{36, 48}, {66, 22}, {66, 106}, {36, 80}}));
}

// Two quavers joined by a beam.
float Notes(float x, float y) {
    return std::min({Circle(x, y, 40, 34, 15), Circle(x, y, 92, 44, 15), Box(x, y, 52, 70, 4, 36, 1),
                     Box(x, y, 104, 80, 4, 36, 1),
                     Convex(x, y, {{48, 84}, {108, 96}, {108, 112}, {48, 100}})});
}

float Phone(float x, float y) {
    const float body = Box(x, y, 64, 64, 22, 38, 8);
    return std::max(body, -Box(x, y, 64, 66, 14, 26, 3));
}

// A small car from the side: body, cabin and two wheels.
float Car(float x, float y) {
    const float body = Box(x, y, 64, 56, 50, 16, 8);
    const float cabin = Convex(x, y, {{34, 70}, {94, 70}, {80, 100}, {46, 100}});
    const float wheels = std::min(Circle(x, y, 36, 36, 15), Circle(x, y, 92, 36, 15));
    // The body is cut back to radius 19 round wheels of radius 15, leaving a clear gap of 4.
    return std::min(
        {std::max(std::min(body, cabin), -std::min(Circle(x, y, 36, 36, 19), Circle(x, y, 92, 36, 19))),
         wheels});
}

// An arrow chasing its own tail round a circle.
float Loop(float x, float y) {
    const float dx = x - 64, dy = y - 62;
    const float ring = std::fabs(std::hypot(dx, dy) - 38) - 9;
    // A quarter left out at the top right, the head at its start pointing into it.
    const float gap = std::min(dx - 2, dy - 2);
    const float head = Convex(x, y, {{66, 80}, {94, 100}, {66, 120}});
    // gap is positive only where dx and dy both exceed 2, so std::max removes just that quarter of
    // the ring.
    return std::min(std::max(ring, gap), head);
}

float Bridge(float x, float y) {
    const float deck = Box(x, y, 64, 52, 58, 7, 2);
    // A band from radius 44 to 56, kept only above y = 52.
    const float arch = std::max(std::fabs(Circle(x, y, 64, 30, 50)) - 6, 52 - y);
    const float piers = std::min(Box(x, y, 20, 30, 7, 24, 2), Box(x, y, 108, 30, 7, 24, 2));
    return std::min({deck, arch, piers});
}

float IconShape(SpriteIcon icon, float x, float y) {
    switch (icon) {
    case SpriteIcon::Gear:
        return Gear(x, y);
    case SpriteIcon::SoundOn: {
        const float r = std::hypot(x - 66, y - 64);
        const float arcs = std::min(std::fabs(r - 26) - 5, std::fabs(r - 44) - 5);
        // Keeps the arcs right of x = 70 at mid height and of x = 78 at 40 above or below, which
        // tapers them. This slant is the source of the 1.02 slope: sqrt(1 + 0.2 * 0.2).
        return std::min(Speaker(x, y), std::max(arcs, 70 - x + std::fabs(y - 64) * 0.2f));
    }
    case SpriteIcon::SoundOff:
        return std::min(
            {Speaker(x, y), Segment(x, y, 80, 46, 112, 82, 6), Segment(x, y, 80, 82, 112, 46, 6)});
    case SpriteIcon::MusicOn:
        return Notes(x, y);
    case SpriteIcon::MusicOff:
        return std::min(Notes(x, y), Segment(x, y, 16, 16, 112, 112, 6));
    case SpriteIcon::VibrationOn:
        return std::min({Phone(x, y), Segment(x, y, 24, 48, 24, 80, 5), Segment(x, y, 104, 48, 104, 80, 5),
                         Segment(x, y, 10, 56, 10, 72, 4), Segment(x, y, 118, 56, 118, 72, 4)});
    case SpriteIcon::VibrationOff:
        return std::min(Phone(x, y), Segment(x, y, 24, 20, 104, 108, 6));
    case SpriteIcon::Close:
        return std::min(Segment(x, y, 30, 30, 98, 98, 10), Segment(x, y, 30, 98, 98, 30, 10));
    case SpriteIcon::Check:
        return std::min(Segment(x, y, 24, 66, 52, 36, 10), Segment(x, y, 52, 36, 104, 94, 10));
    case SpriteIcon::Coin: {
        const float disc = Circle(x, y, 64, 64, 58);
        const float groove = std::fabs(Circle(x, y, 64, 64, 42)) - 4;
        return std::max(disc, -groove);
    }
    case SpriteIcon::Ingot:
        return Convex(x, y, {{8, 30}, {120, 30}, {98, 98}, {30, 98}});
    case SpriteIcon::Car:
        return Car(x, y);
    case SpriteIcon::Recycle:
        return Loop(x, y);
    case SpriteIcon::Up:
        return std::min(Box(x, y, 64, 46, 13, 32, 3), Convex(x, y, {{20, 70}, {108, 70}, {64, 116}}));
    case SpriteIcon::Bridge:
        return Bridge(x, y);
    case SpriteIcon::Flag:
        return std::min(Segment(x, y, 32, 12, 32, 116, 6), Convex(x, y, {{36, 66}, {112, 90}, {36, 114}}));
    }
    // A value outside the enum counts as outside the shape, so the icon is blank.
    return 1.0f;
}

// All the caches here have int keys and so share one mutex. make runs while it is held, so two
// threads cannot draw the same sprite twice, but make must not call Cached with the same key type:
// the mutex is not recursive.
template <class Key>
SpritePtr Cached(std::map<Key, SpritePtr>& cache, const Key& key, const std::function<SpritePtr()>& make) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, make()).first;
    return it->second;
}

} // namespace

TextureData::TextureData() : id(nextTextureId++) {}

// rgba must hold width * height * 4 bytes.
std::shared_ptr<Sprite> Sprite::Create(std::string name, int width, int height,
                                       std::vector<std::uint8_t> rgba, SpriteBorder border) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name_ = std::move(name);
    sprite->texture_.width = width;
    sprite->texture_.height = height;
    sprite->texture_.channels = 4;
    sprite->texture_.pixels = std::move(rgba);
    sprite->border_ = border;
    return sprite;
}

namespace Sprites {

SpritePtr White() {
    static const SpritePtr white = Sprite::Create("White", 4, 4, std::vector<std::uint8_t>(64, 255));
    return white;
}

SpritePtr Circle() {
    static const SpritePtr circle = Sprite::Create(
        "Circle", 128, 128,
        Rasterize(128, 128, [](float x, float y) { return engine::Circle(x, y, 64, 64, 63); }));
    return circle;
}

SpritePtr RoundedRect(int radius) {
    static std::map<int, SpritePtr> cache;
    const int r = std::clamp(radius, 1, 256);
    return Cached<int>(cache, r, [r] {
        // Radius 8 makes 20 pixels with borders of 9, leaving 2 in the middle to stretch.
        const int size = 2 * r + 4;
        const float half = static_cast<float>(size) * 0.5f;
        auto pixels = Rasterize(size, size, [=](float x, float y) {
            return Box(x, y, half, half, half, half, static_cast<float>(r));
        });
        const float b = static_cast<float>(r + 1);
        return Sprite::Create("RoundedRect" + std::to_string(r), size, size, std::move(pixels), {b, b, b, b});
    });
}

SpritePtr Ring(float thickness) {
    static std::map<int, SpritePtr> cache;
    // Keyed in thousandths and drawn from the key, not the thickness, so nearly equal thicknesses
    // share a sprite that does not depend on which came first.
    const int key = static_cast<int>(std::clamp(thickness, 0.02f, 1.0f) * 1000.0f);
    return Cached<int>(cache, key, [key] {
        const float t = static_cast<float>(key) / 1000.0f * 63.0f;
        auto pixels = Rasterize(128, 128, [t](float x, float y) {
            return std::fabs(engine::Circle(x, y, 64, 64, 63.0f - t * 0.5f)) - t * 0.5f;
        });
        return Sprite::Create("Ring", 128, 128, std::move(pixels));
    });
}

SpritePtr Icon(SpriteIcon icon) {
    static std::map<int, SpritePtr> cache;
    return Cached<int>(cache, static_cast<int>(icon), [icon] {
        auto pixels = Rasterize(128, 128, [icon](float x, float y) { return IconShape(icon, x, y); });
        return Sprite::Create("Icon" + std::to_string(static_cast<int>(icon)), 128, 128, std::move(pixels));
    });
}

} // namespace Sprites
} // namespace engine
