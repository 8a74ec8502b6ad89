// What lies beyond a yard's fences: meadow running on to the horizon, the yard's water running on
// out of sight, low hills, trees, and a few stacks of old tyres and crates. Only looks: nothing
// out there has a collider, and it is all one mesh, drawn at once. Placed by a generator of its
// own, seeded by the level's name, so it never moves the game's random sequence and a yard looks
// the same every time.
#include "content/Surroundings.h"

#include "content/Palette.h"
#include "content/WorldParts.h"

#include "platform/graphics/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using engine::Placement;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
namespace Shapes = engine::Shapes;

namespace content {
namespace {

// How far the meadow reaches past the yard on each side; ahead (+z), where the camera looks far
// off, it reaches farther.
constexpr float kMargin = 90.0f;
constexpr float kAhead = 160.0f;
// Just under the yard's ground, so the yard always draws over it.
constexpr float kMeadowHeight = -0.05f;
constexpr float kWaterHeight = -0.6f;

constexpr engine::Color kMeadow = engine::Color::Hex(0xB9C98A);
constexpr engine::Color kHill = engine::Color::Hex(0x9DB874);
constexpr engine::Color kLeaves = engine::Color::Hex(0x6E9E55);
constexpr engine::Color kTrunk = engine::Color::Hex(0x8A6A4A);
constexpr engine::Color kCrate = engine::Color::Hex(0xB7895A);

struct Box2 {
    float x0, z0, x1, z1;
    bool Contains(float x, float z) const { return x > x0 && x < x1 && z > z0 && z < z1; }
};

Box2 Around(const LevelArea& a) {
    return {a.center.x - a.size.x * 0.5f, a.center.y - a.size.y * 0.5f, a.center.x + a.size.x * 0.5f,
            a.center.y + a.size.y * 0.5f};
}

// A small generator of its own (xorshift), seeded by the level's name.
class Scatter {
public:
    explicit Scatter(const std::string& seed) {
        for (char c : seed) state_ = (state_ ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
        if (state_ == 0) state_ = 1;
    }
    float Next(float lo, float hi) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return lo + (hi - lo) * static_cast<float>(state_ % 100000) / 100000.0f;
    }

private:
    std::uint64_t state_ = 14695981039346656037ull;
};

// The yard's bounds: its grounds, waters' middles and fences.
Box2 YardBounds(const LevelData& l) {
    Box2 b{1e9f, 1e9f, -1e9f, -1e9f};
    auto grow = [&b](float x, float z) {
        b.x0 = std::min(b.x0, x), b.z0 = std::min(b.z0, z), b.x1 = std::max(b.x1, x),
        b.z1 = std::max(b.z1, z);
    };
    for (const LevelArea& g : l.grounds) {
        const Box2 a = Around(g);
        grow(a.x0, a.z0), grow(a.x1, a.z1);
    }
    for (const LevelFence& f : l.fences)
        for (Vector2 p : f.points) grow(p.x, p.y);
    if (b.x0 > b.x1) b = {-20, -20, 20, 20};
    return b;
}

// A water that reaches a side of the yard runs on to the meadow's edge on that side.
Box2 RunOn(const LevelArea& w, const Box2& yard, const Box2& world) {
    Box2 a = Around(w);
    if (a.x0 <= yard.x0 + 0.5f) a.x0 = world.x0;
    if (a.x1 >= yard.x1 - 0.5f) a.x1 = world.x1;
    if (a.z0 <= yard.z0 + 0.5f) a.z0 = world.z0;
    if (a.z1 >= yard.z1 - 0.5f) a.z1 = world.z1;
    return a;
}

void AddProp(engine::MeshBuilder& b, Scatter& r, Vector3 at) {
    const float kind = r.Next(0, 1);
    const Quaternion turn = Quaternion::Euler(0, r.Next(0, 360), 0);
    if (kind < 0.6f) {
        // A round tree.
        const float h = r.Next(1.6f, 2.6f), crown = r.Next(1.3f, 2.1f);
        b.Add(Shapes::Cylinder(0.25f, h, 6, kTrunk),
              Placement{at + Vector3{0, h * 0.5f, 0}, turn, {1, 1, 1}, {}});
        b.Add(Shapes::Sphere(crown, 5, 8, kLeaves),
              Placement{at + Vector3{0, h + crown * 0.6f, 0}, turn, {1, 1, 1}, {}});
    } else if (kind < 0.8f) {
        // A stack of old tyres.
        const int n = 2 + static_cast<int>(r.Next(0, 3));
        for (int i = 0; i < n; ++i)
            b.Add(Shapes::Cylinder(0.55f, 0.35f, 10, palette::tyre),
                  Placement{at + Vector3{0, 0.18f + 0.36f * static_cast<float>(i), 0}, turn, {1, 1, 1}, {}});
    } else {
        // Crates, one on another.
        b.Add(Shapes::Box({1.4f, 1.0f, 1.4f}, kCrate),
              Placement{at + Vector3{0, 0.5f, 0}, turn, {1, 1, 1}, {}});
        b.Add(Shapes::Box({1.0f, 0.8f, 1.0f}, kCrate.Shade(0.85f)),
              Placement{at + Vector3{0.1f, 1.4f, 0}, turn * Quaternion::Euler(0, 20, 0), {1, 1, 1}, {}});
    }
}

} // namespace

struct SurroundingsBuild::State {
    Box2 yard, world, keepOut;
    std::vector<Box2> waters;
    engine::MeshBuilder b;
    Scatter r;
    explicit State(const std::string& seed) : r(seed) {}
    bool Wet(float x, float z) const {
        return std::any_of(waters.begin(), waters.end(), [&](const Box2& w) { return w.Contains(x, z); });
    }
};

SurroundingsBuild::SurroundingsBuild(engine::Node& level, const LevelData& l)
    : level_(level), state_(std::make_unique<State>(l.name)) {
    State& s = *state_;
    s.yard = YardBounds(l);
    s.world = {s.yard.x0 - kMargin, s.yard.z0 - kMargin, s.yard.x1 + kMargin, s.yard.z1 + kAhead};
    for (const LevelArea& w : l.waters) s.waters.push_back(RunOn(w, s.yard, s.world));
    s.keepOut = {s.yard.x0 - 4, s.yard.z0 - 4, s.yard.x1 + 4, s.yard.z1 + 4};
}

SurroundingsBuild::~SurroundingsBuild() = default;

namespace {
constexpr int kHills = 14;
constexpr int kProps = 60;
// Hills and props laid by one call: each is a faceted shape or a few, and all of them at once made
// the frame that built a yard the slowest of its minutes.
constexpr int kShapesPerCall = 4;
} // namespace

bool SurroundingsBuild::Continue() {
    State& s = *state_;
    engine::MeshBuilder& b = s.b;
    const Box2& world = s.world;
    if (laid_ == 0) {
        // The meadow, cut round the water: a grid on every water's edges, each dry cell one plane.
        std::vector<float> xs{world.x0, world.x1}, zs{world.z0, world.z1};
        for (const Box2& w : s.waters) {
            for (float x : {w.x0, w.x1})
                if (x > world.x0 && x < world.x1) xs.push_back(x);
            for (float z : {w.z0, w.z1})
                if (z > world.z0 && z < world.z1) zs.push_back(z);
        }
        std::sort(xs.begin(), xs.end());
        std::sort(zs.begin(), zs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            for (std::size_t k = 0; k + 1 < zs.size(); ++k) {
                const float w = xs[i + 1] - xs[i], d = zs[k + 1] - zs[k];
                const Vector3 middle{(xs[i] + xs[i + 1]) * 0.5f, kMeadowHeight, (zs[k] + zs[k + 1]) * 0.5f};
                if (w < 0.01f || d < 0.01f) continue;
                const bool water = s.Wet(middle.x, middle.z);
                b.Add(Shapes::Plane({w, d}, water ? palette::water : kMeadow),
                      Placement{water ? Vector3{middle.x, kWaterHeight - 0.02f, middle.z} : middle,
                                {},
                                {1, 1, 1},
                                {}});
            }
        laid_ = 1;
        return false;
    }
    // Hills and props on the meadow, clear of the fences and of the water, in the order the
    // surroundings' own generator places them.
    Scatter& r = s.r;
    auto place = [&](float clearance, auto&& add) {
        for (int tries = 0; tries < 20; ++tries) {
            const float x = r.Next(world.x0 + 5, world.x1 - 5), z = r.Next(world.z0 + 5, world.z1 - 5);
            const Box2 near{s.keepOut.x0 - clearance, s.keepOut.z0 - clearance, s.keepOut.x1 + clearance,
                            s.keepOut.z1 + clearance};
            if (near.Contains(x, z) || s.Wet(x, z)) continue;
            add(Vector3{x, kMeadowHeight, z});
            return;
        }
    };
    for (int n = 0; n < kShapesPerCall && laid_ <= kHills + kProps; ++n, ++laid_) {
        if (laid_ <= kHills)
            place(14.0f, [&](Vector3 at) {
                const float radius = r.Next(8, 16), squash = r.Next(0.35f, 0.65f);
                b.Add(Shapes::Sphere(radius, 6, 12, kHill),
                      Placement{at + Vector3{0, -radius * squash * 0.4f, 0},
                                Quaternion::Euler(0, r.Next(0, 180), 0),
                                {1.4f, squash, 1.0f},
                                {}});
            });
        else
            place(1.0f, [&](Vector3 at) { AddProp(b, r, at); });
    }
    if (laid_ <= kHills + kProps) return false;
    // The mesh of them all by a call of its own: a copy of every vertex laid.
    if (laid_ == kHills + kProps + 1) {
        ++laid_;
        return false;
    }
    AddMesh(level_, "Surroundings", b.BuildShared("surroundings"));
    return true;
}

void AddSurroundings(engine::Node& level, const LevelData& l) {
    SurroundingsBuild build(level, l);
    while (!build.Continue()) {
    }
}

} // namespace content
