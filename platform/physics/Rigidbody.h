#pragma once
// A simulated body: the colliders on its node and below (down to the next body) move as one.
// The node stays the authority for placement: a pose written by code between steps is taken as
// it stands (placed, not thrown), and the step writes the simulated pose back to the node.
// A body whose node lies under another body's node rides along unsimulated, its velocity zero.
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace engine {

struct BodyRecord;

class Rigidbody : public Component {
    ENGINE_COMPONENT(Rigidbody)
public:
    struct Def {
        float mass = 1.0f;
        bool useGravity = true;
        bool isKinematic = false;
    };

    Rigidbody() : Rigidbody(Def{}) {}
    explicit Rigidbody(const Def& def);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    // World-space velocity in units per second; exactly zero while asleep, riding or kinematic
    // without motion.
    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    // World-space angular velocity in radians per second.
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 w);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // A kinematic body follows its node and pushes what it meets; nothing pushes it.
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    // In the node's own axes. Until set, the volume-weighted centre of the solid colliders.
    Vector3 centerOfMass() const;
    void setCenterOfMass(Vector3 local);
    void ResetCenterOfMass();

    // Asleep: came to rest and is no longer simulated until something wakes it.
    bool IsSleeping() const;
    void WakeUp();
    // Under another body's node: carried, not simulated.
    bool isRiding() const;
    // Part of the physics world: enabled on an active node.
    bool registered() const { return record_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class BulletWorld;
    void Changed();
    void Wake();

    float mass_;
    bool useGravity_;
    bool isKinematic_;
    bool customCenter_ = false;
    Vector3 centerOfMass_;
    Vector3 velocity_; // kept while unregistered, handed to the world on registration
    Vector3 angularVelocity_;
    BodyRecord* record_ = nullptr;
};

} // namespace engine
