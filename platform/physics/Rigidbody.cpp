/*
 * Holds a body's settings and passes changes on to its record while it is registered. Mass,
 * kinematic and centre changes mark the record dirty, and a later sync rebuilds the Bullet body
 * from them. Velocities go to Bullet at once. Unregistered, the setters only store their values.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Scene.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {

bool IsZero(Vector3 v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

} // namespace

Rigidbody::Rigidbody(const Def& def)
    : mass_(def.mass), useGravity_(def.useGravity), isKinematic_(def.isKinematic) {}

// Covers a body destroyed while still registered, whose record would otherwise keep pointing at
// it.
Rigidbody::~Rigidbody() {
    if (record_) record_->world->Remove(*this);
}

void Rigidbody::OnEnable() {
    scene().System<PhysicsWorld>().Add(*this);
}

void Rigidbody::OnDisable() {
    if (record_) record_->world->Remove(*this);
}

void Rigidbody::Changed() {
    if (record_) record_->world->MarkDirty(*record_);
}

void Rigidbody::setMass(float mass) {
    mass_ = mass;
    Changed();
}

Vector3 Rigidbody::velocity() const {
    if (!record_) return velocity_;
    // Bullet may still hold a small leftover velocity for a body at rest, so its value is not read
    // then.
    if (record_->riding || !record_->rb->isActive()) return Vector3::zero();
    return FromBt(record_->rb->getLinearVelocity());
}

void Rigidbody::setVelocity(Vector3 v) {
    velocity_ = v;
    // A kinematic body's motion comes from its node and a riding body is carried, so here the
    // value is only stored.
    if (!record_ || record_->kinematic || record_->riding) return;
    // Writing zero to a body at rest must not wake it, or it would never settle.
    if (IsZero(v) && !record_->rb->isActive()) return;
    record_->rb->setLinearVelocity(ToBt(v));
    if (!IsZero(v)) Wake();
}

Vector3 Rigidbody::angularVelocity() const {
    if (!record_) return angularVelocity_;
    if (record_->riding || !record_->rb->isActive()) return Vector3::zero();
    return FromBt(record_->rb->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (!record_ || record_->kinematic || record_->riding) return;
    if (IsZero(w) && !record_->rb->isActive()) return;
    record_->rb->setAngularVelocity(ToBt(w));
    if (!IsZero(w)) Wake();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    if (!record_) return;
    // ApplyGravity reads this copy, not the component; queueing makes the next sync look at the
    // body even if it sleeps.
    record_->useGravity = on;
    record_->world->Queue(*record_);
}

void Rigidbody::setIsKinematic(bool on) {
    // A switch costs a rebuild, which also zeroes the velocities, so setting the same value again
    // must do nothing.
    if (on == isKinematic_) return;
    isKinematic_ = on;
    Changed();
}

Vector3 Rigidbody::centerOfMass() const {
    if (customCenter_) return centerOfMass_;
    // Worked out from the colliders on each call; an unregistered body without a custom centre
    // gives zero.
    return record_ ? record_->world->AutoCenterOfMass(*record_) : Vector3::zero();
}

void Rigidbody::setCenterOfMass(Vector3 local) {
    customCenter_ = true;
    centerOfMass_ = local;
    Changed();
}

void Rigidbody::ResetCenterOfMass() {
    customCenter_ = false;
    Changed();
}

bool Rigidbody::IsSleeping() const {
    return record_ && !record_->kinematic && !record_->rb->isActive();
}

void Rigidbody::WakeUp() {
    if (record_ && !record_->kinematic) Wake();
}

// Uses record_ unchecked, so callers test it first.
void Rigidbody::Wake() {
    record_->rb->activate(true);
    // Asleep, the world would not look at it before the step.
    record_->world->Queue(*record_);
}

bool Rigidbody::isRiding() const {
    return record_ && record_->riding;
}

} // namespace engine
