#pragma once
// A box, `size` across in the node's own axes, centred `center` from the node's origin.
#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    struct Def {
        Vector3 center{0, 0, 0};
        Vector3 size{1, 1, 1};
        bool isTrigger = false;
    };

    BoxCollider() : BoxCollider(Def{}) {}
    explicit BoxCollider(const Def& def) : Collider(def.center, def.isTrigger), size_(def.size) {}

    Vector3 size() const { return size_; }
    void setSize(Vector3 size);

    Bounds bounds() const override;
    ColliderShape shape() const override { return ColliderShape::Box; }

private:
    Vector3 size_;
};

} // namespace engine
