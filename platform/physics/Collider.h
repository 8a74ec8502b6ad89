#pragma once
// The base of every collider. A collider belongs to the Rigidbody on its own node or, failing
// that, on its nearest ancestor; without one it is static. Its size follows the node's world
// scale. A solid collider takes part in contacts, a trigger only reports overlaps.
#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vector.h"

namespace engine {

class Rigidbody;
struct ColliderRecord;

enum class ColliderShape { Box, Sphere };

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    // The registered body this collider belongs to now (its own node's, else the nearest ancestor's).
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider as its node stands now.
    virtual Bounds bounds() const = 0;

    virtual ColliderShape shape() const = 0;
    // Registered with the physics world: enabled on an active node.
    bool registered() const { return record_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider(Vector3 center, bool isTrigger) : center_(center), isTrigger_(isTrigger) {}
    // The shape or kind changed: the world looks at this collider again at its next sync.
    void Reshaped();

private:
    friend class BulletWorld;
    Vector3 center_;
    bool isTrigger_ = false;
    ColliderRecord* record_ = nullptr;
};

} // namespace engine
