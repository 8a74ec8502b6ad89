/*
 * Ties a scene's physics step to the BulletWorld it owns, which does the actual work behind each
 * call.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BulletWorld.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Scene& scene) : bullet_(std::make_unique<BulletWorld>(scene)) {}

// Defined here because unique_ptr needs the complete BulletWorld type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnPhysicsStep(Scene&, float step) {
    bullet_->Sync();
    bullet_->Step(step);
    // Relies on the step count Step has just advanced, and lists the awake bodies for the next
    // Sync.
    bullet_->WriteBack();
    bullet_->GatherContacts();
    bullet_->Deliver();
}

void PhysicsWorld::Sync() {
    bullet_->Sync();
}

// A null hit asks only whether something was met.
bool PhysicsWorld::Linecast(Vector3 from, Vector3 to, RaycastHit* hit, int layerMask) {
    return bullet_->Cast(from, to, hit, layerMask);
}

int PhysicsWorld::bodyCount() const {
    return bullet_->bodyCount();
}
int PhysicsWorld::colliderCount() const {
    return bullet_->colliderCount();
}
int PhysicsWorld::contactCount() const {
    return bullet_->contactCount();
}

void PhysicsWorld::Add(Collider& collider) {
    bullet_->Add(collider);
}
void PhysicsWorld::Add(Rigidbody& body) {
    bullet_->Add(body);
}

} // namespace engine
