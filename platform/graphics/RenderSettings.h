#pragma once
// The light of the scene: one sun, a sky-and-ground ambient, soft blob shadows and a little haze.
// Class-level so the scene content sets it once, with or without a window; a new Scene puts the
// defaults back.
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace engine {

struct SceneLight {
    // The direction the sunlight travels in: from high up, behind the camera's left shoulder.
    Vector3 direction{0.35f, -0.85f, 0.4f};
    Color color{0.62f, 0.59f, 0.53f, 1};
    // Ambient from above and from below; faces in between blend the two.
    Color ambientSky{0.50f, 0.53f, 0.58f, 1};
    Color ambientGround{0.36f, 0.33f, 0.30f, 1};
    // Darkness at the middle of a blob shadow, and the height of the ground they lie on.
    float shadowStrength = 0.45f;
    float shadowPlaneHeight = 0.0f;
    // Distance haze toward the camera's background colour; fogEnd 0 for none.
    float fogStart = 70.0f;
    float fogEnd = 220.0f;
};

class RenderSettings {
public:
    static inline SceneLight light;
};

} // namespace engine
