#pragma once
// A scratch component: on its first frame it moves itself to where the main camera sees `Hand`
// on the screen, and it offers parabolic arcs for throws.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

class test : public engine::Component {
    ENGINE_COMPONENT(test)
public:
    engine::Ref<engine::Node> Hand;
    // Hand's screen point: pixels from the bottom-left corner, and its distance from the camera.
    engine::Vector3 screenPos;

    void Start() override;

    // A point on an arc from start to end that rises `height` above the straight line at t = 0.5.
    // The line is followed with t limited to 0..1; the rise is not, so past the end it falls away.
    static engine::Vector3 Parabola(engine::Vector3 start, engine::Vector3 end, float height, float t);
    static engine::Vector2 Parabola(engine::Vector2 start, engine::Vector2 end, float height, float t);
};
