/*
 * Projects another node's position through the main camera once, at start, and moves its own node
 * there. Apart from that, two static overloads add a parabolic rise to a straight line.
 */
#include "devtools/test.h"

#include "platform/core/Errors.h"
#include "platform/core/Node.h"
#include "platform/graphics/Camera.h"

#include <algorithm>

namespace {

// 0 at 0 and 1, `height` at 0.5.
float Arc(float height, float x) {
    // With height 2, x = 0.25 gives 4 * (0.5 - 0.125) = 1.5 and x = 0.5 gives 2; past the end it
    // turns negative, -6 at x = 1.5.
    return 4.0f * (height * x - height * x * x);
}

float Lerp(float a, float b, float c) {
    return a + (b - a) * c;
}

} // namespace

void test::Start() {
    engine::Node* hand = Hand.get();
    if (!hand) throw engine::MissingObject(node().path() + ": test.Hand");
    engine::Camera* camera = engine::Camera::main();
    if (!camera) throw engine::MissingObject("main camera");
    screenPos = camera->WorldToScreenPoint(hand->position());
    node().setPosition(screenPos);
}

engine::Vector3 test::Parabola(engine::Vector3 start, engine::Vector3 end, float height, float t) {
    const float c = std::clamp(t, 0.0f, 1.0f);
    return {Lerp(start.x, end.x, c), Arc(height, t) + Lerp(start.y, end.y, c), Lerp(start.z, end.z, c)};
}

engine::Vector2 test::Parabola(engine::Vector2 start, engine::Vector2 end, float height, float t) {
    const float c = std::clamp(t, 0.0f, 1.0f);
    return {Lerp(start.x, end.x, c), Arc(height, t) + Lerp(start.y, end.y, c)};
}
