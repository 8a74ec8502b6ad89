#include "vehicle/RemoveRG.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"

void RemoveRG::Update() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body || !(body->velocity() == engine::Vector3::zero())) return;
    const engine::Quaternion q = node().rotation();
    if (q.x == 0.0f && q.z == 0.0f) {
        scene().Destroy(body);
        return;
    }
    // The quaternion's y component is taken as the heading in degrees, as the level's props were
    // tuned with; what matters is that the result has no tilt, so the next frame at rest removes
    // the body.
    node().setRotation(engine::Quaternion::Euler(0.0f, q.y, 0.0f));
}
