/*
 * Connects colliders to the physics world. Enabling one registers it, and disabling or destroying
 * it takes its record out again; in between, setters flag that record for the next sync. The
 * queries work straight from the node tree and the stored fields, so they show a change at once,
 * before Bullet has it.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The world picks every change up at the next sync, so setters only store and say so.

Collider::~Collider() {
    // Still registered here: the record would otherwise keep a pointer to a dead collider.
    if (record_) record_->world->Remove(*this);
}

void Collider::Reshaped() {
    if (!record_) return;
    record_->reshaped = true;
    record_->world->Queue(*record_);
}

void Collider::setIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    Reshaped();
}
void Collider::setCenter(Vector3 center) {
    center_ = center;
    Reshaped();
}

void Collider::OnEnable() {
    scene().System<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    if (record_) record_->world->Remove(*this);
}

// Starts at the collider's own node, so a body there wins over one above; an unregistered body is
// passed over and the search goes on upward.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Node* n = &node(); n; n = n->parent())
        for (const auto& c : n->components())
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->registered()) return body;
    return nullptr;
}

namespace {

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The world box of a box of half-size `half` turned by `rotation`.
Vector3 RotatedExtents(Quaternion rotation, Vector3 half) {
    // Each turned axis adds its reach along the world axes: half (1, 2, 3) turned 90 degrees about
    // z gives (2, 1, 3).
    const Vector3 x = Abs(rotation * Vector3::right()), y = Abs(rotation * Vector3::up()),
                  z = Abs(rotation * Vector3::forward());
    return x * half.x + y * half.y + z * half.z;
}

} // namespace

void BoxCollider::setSize(Vector3 size) {
    size_ = size;
    Reshaped();
}

Bounds BoxCollider::bounds() const {
    const Node& n = node();
    const Vector3 scale = n.lossyScale();
    const Quaternion rotation = n.rotation();
    const Vector3 centre = n.position() + rotation * Vector3::Scale(center(), scale);
    Bounds b;
    b.center = centre;
    // A mirrored scale would otherwise give negative extents.
    b.extents = RotatedExtents(rotation, Abs(Vector3::Scale(size_, scale)) * 0.5f);
    return b;
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    Reshaped();
}

Bounds SphereCollider::bounds() const {
    const Node& n = node();
    const Vector3 scale = n.lossyScale();
    // Uneven scale keeps it a sphere, sized by the largest axis: radius 0.5 at scale (1, -3, 2)
    // gives 1.5.
    const float r =
        std::fabs(radius_) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    Bounds b;
    b.center = n.position() + n.rotation() * Vector3::Scale(center(), scale);
    b.extents = {r, r, r};
    return b;
}

} // namespace engine
