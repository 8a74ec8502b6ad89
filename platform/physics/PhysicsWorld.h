#pragma once
// The physics world of one scene, on Bullet. Made on first use with scene.System<PhysicsWorld>();
// colliders and bodies join it in their OnEnable and leave it in their OnDisable.
//
// Each physics step: the scene's placement is brought into Bullet (bodies moved by code are
// placed, kinematic and riding bodies follow their nodes), Bullet takes one step of exactly the
// step's length, simulated poses go back to the nodes, and then the contacts are compared with
// the previous step's and the reactions are delivered. Reactions are collected inside the world
// and delivered only after Bullet has finished, so they may change the scene freely.
#include "platform/core/SceneSystem.h"
#include "platform/math/Vector.h"

#include <memory>

namespace engine {

class Collider;
class Rigidbody;
class Scene;
struct RaycastHit;
struct BodyRecord;
struct ColliderRecord;
class BulletWorld;

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnPhysicsStep(Scene& scene, float step) override;

    // Brings Bullet up to date with the scene without stepping; queries call it first.
    void Sync();
    bool Linecast(Vector3 from, Vector3 to, RaycastHit* hit, int layerMask);

    int bodyCount() const;
    int colliderCount() const;
    // Overlapping or touching pairs that reported in the last step.
    int contactCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    // Leaving goes straight to the record, so it works while the scene tears down.
    void Add(Collider& collider);
    void Add(Rigidbody& body);

    std::unique_ptr<BulletWorld> bullet_;
};

} // namespace engine
