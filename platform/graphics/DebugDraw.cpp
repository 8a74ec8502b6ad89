/*
 * Keeps debug lines and spheres in static lists, each with a deadline in game time. Draw calls add
 * to the lists only while markers are visible. Each one that is kept also asks the current scene
 * for a DebugDrawSystem, whose end-of-frame call removes what has expired.
 */
#include "platform/graphics/DebugDraw.h"
#include "platform/core/Scene.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"

#include <array>

namespace engine {

ENGINE_REGISTER_RESET(DebugDraw, [] {
    DebugDraw::Clear();
    DebugDraw::setVisible(false);
});

namespace {
// Frame-long markers get a deadline no clock reaches before the frame ends.
constexpr double kThisFrame = -1.0;
} // namespace

void DebugDraw::setVisible(bool on) {
    visible_ = on;
    // Hiding also forgets the markers, so old ones don't reappear when drawing is shown again.
    if (!on) Clear();
}

double DebugDraw::Until(float duration) {
    // The scene expires markers at the end of its frames; make sure one is listening.
    if (Scene* scene = Scene::current()) scene->System<DebugDrawSystem>();
    // A marker drawn at 2.0 for 0.5 s gets 2.5. The negative value is already below the clock at
    // the next Expire, even at time 0.
    return duration > 0.0f ? Time::timeAsDouble() + duration : kThisFrame;
}

void DebugDraw::DrawLine(Vector3 from, Vector3 to, Color color, float duration) {
    if (!visible_) return;
    lines_.push_back({from, to, color, Until(duration)});
}

void DebugDraw::DrawSphere(Vector3 center, float radius, Color color, float duration) {
    if (!visible_) return;
    spheres_.push_back({center, radius, color, Until(duration)});
}

void DebugDraw::DrawWireBox(const Bounds& box, Color color, float duration) {
    if (!visible_) return;
    const Vector3 lo = box.min(), hi = box.max();
    auto corner = [&](int i) {
        // Bit 0 of the index picks x, bit 1 y and bit 2 z: corner 5 is high x, low y, high z.
        return Vector3{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    };
    // The two corners of an edge differ in one bit: four edges along x, then four along y, then
    // four along z.
    static constexpr std::array<std::array<int, 2>, 12> edges{
        {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};
    for (const auto& e : edges) DrawLine(corner(e[0]), corner(e[1]), color, duration);
}

void DebugDraw::Clear() {
    lines_.clear();
    spheres_.clear();
}

void DebugDraw::Expire(double now) {
    std::erase_if(lines_, [now](const Line& l) { return l.until < now; });
    std::erase_if(spheres_, [now](const Sphere& s) { return s.until < now; });
}

void DebugDrawSystem::OnEndFrame(Scene&) {
    DebugDraw::Expire(Time::timeAsDouble());
}

} // namespace engine
