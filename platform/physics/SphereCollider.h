#pragma once
// A ball of `radius`, centred `center` from the node's origin. It scales with the largest axis of
// the node's world scale, so it stays round.
#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    struct Def {
        Vector3 center{0, 0, 0};
        float radius = 0.5f;
        bool isTrigger = false;
    };

    SphereCollider() : SphereCollider(Def{}) {}
    explicit SphereCollider(const Def& def) : Collider(def.center, def.isTrigger), radius_(def.radius) {}

    float radius() const { return radius_; }
    void setRadius(float radius);

    Bounds bounds() const override;
    ColliderShape shape() const override { return ColliderShape::Sphere; }

private:
    float radius_;
};

} // namespace engine
