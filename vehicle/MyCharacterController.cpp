/*
 * While debug drawing is visible, Update takes the move ProbeMove works out from a car-layer
 * linecast and draws it, leaving the node in place.
 */
#include "vehicle/MyCharacterController.h"

#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/graphics/DebugDraw.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"

using engine::Vector3;

Vector3 MyCharacterController::ProbeMove() const {
    const Vector3 p = node().position();
    const Vector3 f = node().forward();
    const Vector3 ahead = p + f * m_nMovePower;
    const Vector3 from = ahead + m_v3LineCastOffset;
    // The offset is in world axes and not turned with the node: by default the cast runs from 1
    // above the probe point to 1 below it.
    const Vector3 to = ahead - m_v3LineCastOffset;
    engine::RaycastHit hit;
    const bool found = engine::Physics::Linecast(from, to, hit, engine::LayerMask::GetMask("Car"));
    engine::DebugDraw::DrawLine(from, to, engine::Color::green());
    if (!found) return f * m_nMovePower;
    return (hit.point - p).normalized() * m_nMovePower * engine::Time::deltaTime();
}

void MyCharacterController::Update() {
    // ProbeMove casts as well as draws, so leaving here also spares the physics query.
    if (!engine::DebugDraw::visible()) return;
    const Vector3 move = ProbeMove();
    const Vector3 p = node().position();
    engine::DebugDraw::DrawLine(p, move + node().forward() * 10.0f, engine::Color::red());
}
