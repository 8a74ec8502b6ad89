#pragma once
// Lines and spheres that mark things for the people building the game: probes, paths, gizmos.
// They are kept only while shown (setVisible(true)); otherwise every call is dropped at once,
// so markers cost nothing in play. A marker drawn with duration 0 lasts until the end of the
// frame it was drawn in; a longer one for that many seconds of game time.
#include "platform/core/SceneSystem.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <vector>

namespace engine {

class DebugDraw {
public:
    struct Line {
        Vector3 from, to;
        Color color;
        double until;
    };
    struct Sphere {
        Vector3 center;
        float radius;
        Color color;
        double until;
    };

    static bool visible() { return visible_; }
    static void setVisible(bool on);

    static void DrawLine(Vector3 from, Vector3 to, Color color = Color::white(), float duration = 0.0f);
    static void DrawRay(Vector3 from, Vector3 direction, Color color = Color::white(),
                        float duration = 0.0f) {
        DrawLine(from, from + direction, color, duration);
    }
    // A solid sphere.
    static void DrawSphere(Vector3 center, float radius, Color color = Color::white(), float duration = 0.0f);
    // The twelve edges of a box.
    static void DrawWireBox(const Bounds& box, Color color = Color::white(), float duration = 0.0f);

    static const std::vector<Line>& lines() { return lines_; }
    static const std::vector<Sphere>& spheres() { return spheres_; }
    static void Clear();
    // Drops what has had its time; called at the end of every frame.
    static void Expire(double now);

private:
    static double Until(float duration);
    static inline bool visible_ = false;
    static inline std::vector<Line> lines_;
    static inline std::vector<Sphere> spheres_;
};

// Expires markers at the end of each frame of the scene it lives in.
class DebugDrawSystem : public SceneSystem {
public:
    explicit DebugDrawSystem(Scene&) {}
    void OnEndFrame(Scene&) override;
};

} // namespace engine
