// Line casts against the world as the scene stands now.
#include "platform/physics/BulletWorld.h"

#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"

#include <cstring>

namespace engine {

namespace {

class MaskedRayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    MaskedRayCallback(const btVector3& from, const btVector3& to, int mask)
        : ClosestRayResultCallback(from, to), mask_(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kColliderObject)
            return LayerMask::Contains(mask_,
                                       static_cast<const ColliderRecord*>(object->getUserPointer())->layer);
        return object->getUserIndex() == kBodyObject;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Inside a compound the shape info names the child that was hit.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* record = ColliderOf(result.m_collisionObject, child);
        if (!record || !LayerMask::Contains(mask_, record->layer)) return m_closestHitFraction;
        const btScalar fraction = ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        hit = record;
        return fraction;
    }

    ColliderRecord* hit = nullptr;

private:
    int mask_;
};

} // namespace

bool BulletWorld::Cast(Vector3 from, Vector3 to, RaycastHit* hit, int layerMask) {
    // Nothing told since the last sync: the casts of one look round find Bullet as the first of
    // them left it. Whatever moves, changes or comes in between is told, and syncs the next.
    const Vector3 gravity = Physics::gravity();
    if (told_ || structureDirty_ || std::memcmp(&gravity, &seenGravity_, sizeof(Vector3)) != 0) Sync();
    const float length = Vector3::Distance(from, to);
    if (length <= 0.0f) return false;
    MaskedRayCallback callback(ToBt(from), ToBt(to), layerMask);
    world_.rayTest(ToBt(from), ToBt(to), callback);
    if (!callback.hasHit() || !callback.hit) return false;
    if (hit) {
        hit->point = FromBt(callback.m_hitPointWorld);
        hit->normal = FromBt(callback.m_hitNormalWorld).normalized();
        hit->distance = callback.m_closestHitFraction * length;
        hit->collider = callback.hit->collider;
    }
    return true;
}

} // namespace engine
