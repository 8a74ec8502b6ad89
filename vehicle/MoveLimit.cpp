#include "vehicle/MoveLimit.h"

#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Node.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

#include <cmath>

using engine::Vector3;

namespace {

Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    const float length = v.magnitude();
    return length > 1e-6f ? v / length : Vector3::zero();
}

} // namespace

void MoveLimit::FixedUpdate() {
    // Contacts of the previous step: touching walls, none of them ahead, lets the vehicle go; so
    // does touching none, as when the wall it stood at was switched off (an opened bridge's gate)
    // and so never said goodbye.
    if (held_ && !headOnThisStep_) {
        held_ = false;
        DataManager::gameData->speed = DataManager::gameData->maxSpeed;
    }
    wallThisStep_ = false;
    headOnThisStep_ = false;
    for (auto& wall : touching_) wall = nullptr;
}

void MoveLimit::LateUpdate() {
    for (const auto& ref : touching_)
        if (const engine::BoxCollider* wall = ref.get()) PushOut(*wall);
}

void MoveLimit::Remember(const engine::BoxCollider& wall) {
    for (auto& ref : touching_) {
        if (ref.get() == &wall) return;
        if (!ref.get()) {
            ref = const_cast<engine::BoxCollider*>(&wall);
            return;
        }
    }
}

void MoveLimit::PushOut(const engine::BoxCollider& wall) {
    engine::Node* mover = vehicle.get();
    Contact contact;
    if (!mover || !Measure(wall, contact) || contact.depth <= 0.0f) return;
    mover->setPosition(mover->position() + contact.normal * contact.depth);
}

void MoveLimit::OnTriggerEnter(engine::Collider& other) {
    AtWall(other);
}

void MoveLimit::OnTriggerStay(engine::Collider& other) {
    AtWall(other);
}

void MoveLimit::OnTriggerExit(engine::Collider& other) {
    if (!other.node().CompareTag(NameManager::Wall)) return;
    held_ = false;
    DataManager::gameData->speed = DataManager::gameData->maxSpeed;
}

void MoveLimit::Hold() {
    held_ = true;
    headOnThisStep_ = true;
    DataManager::gameData->speed = 0;
}

void MoveLimit::AtWall(const engine::Collider& other) {
    if (!other.node().CompareTag(NameManager::Wall)) return;
    wallThisStep_ = true;
    Contact contact;
    const auto* box = other.node().GetComponent<engine::BoxCollider>();
    // A wall of a shape without faces to slide along stops the vehicle whatever its heading.
    if (!box || !Measure(*box, contact)) return Hold();
    // Only the skin brushing a wall's end as the vehicle passes beside it is no reason to stop.
    const float into = Vector3::Dot(Flat(node().forward()), contact.normal);
    if (contact.facing && into < -std::cos(kHeadOnDegrees * engine::Mathf::Deg2Rad)) Hold();
    Remember(*box);
    PushOut(*box);
}

// Works in the wall's own axes, where the wall is a box `size` across: finds the side face the
// vehicle is on, then how far the corners of this node's box, shrunk by the skin, reach past it.
bool MoveLimit::Measure(const engine::BoxCollider& wall, Contact& out) const {
    const auto* own = GetComponent<engine::BoxCollider>();
    if (!own) return false;
    const engine::Node& w = wall.node();
    const Vector3 half = wall.size() * 0.5f;
    auto local = [&](Vector3 world) { return w.InverseTransformPoint(world) - wall.center(); };
    const Vector3 middle = local(node().TransformPoint(own->center()));
    const bool acrossZ = std::abs(middle.z) - half.z >= std::abs(middle.x) - half.x;
    const float side = (acrossZ ? middle.z : middle.x) >= 0.0f ? 1.0f : -1.0f;
    const float face = acrossZ ? half.z : half.x;
    const float reach = acrossZ ? half.x : half.z;

    const Vector3 extent = own->size() * 0.5f;
    const float ex = std::max(extent.x - skin, 0.0f), ez = std::max(extent.z - skin, 0.0f);
    float depth = 0.0f;
    bool facing = false;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            const Vector3 corner =
                local(node().TransformPoint(own->center() + Vector3{sx * ex, 0.0f, sz * ez}));
            // A corner beyond the wall's end is not in this wall.
            if (std::abs(acrossZ ? corner.x : corner.z) > reach) continue;
            facing = true;
            depth = std::max(depth, face - side * (acrossZ ? corner.z : corner.x));
        }
    const Vector3 axis = acrossZ ? Vector3{0, 0, side} : Vector3{side, 0, 0};
    out.normal = Flat(w.TransformDirection(axis));
    out.depth = depth;
    out.facing = facing;
    return out.normal != Vector3::zero();
}
