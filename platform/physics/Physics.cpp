/*
 * Decides which layers may touch and passes line casts on to the current scene's physics world.
 * The ignore matrix and gravity are static, so they can be set with no scene present. A ray is
 * cast as a line over a finite segment.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/StaticState.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER_RESET(Physics, [] { Physics::Reset(); });

namespace {

bool InRange(int layer) {
    return layer >= 0 && layer < 32;
}

// Throws MissingObject when no scene is current, so every cast that gets this far needs one.
PhysicsWorld& CurrentWorld() {
    Scene* scene = Scene::current();
    if (!scene) throw MissingObject("scene for a physics query");
    return scene->System<PhysicsWorld>();
}

} // namespace

void Physics::Reset() {
    for (std::uint32_t& row : ignored_) row = 0;
    gravity_ = {0.0f, kDefaultGravityY, 0.0f};
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!InRange(layer1) || !InRange(layer2)) return;
    // Both rows are written to keep the matrix symmetric: ignoring 2 and 5 sets bit 5 of row 2 and
    // bit 2 of row 5.
    const std::uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    if (ignore) {
        ignored_[layer1] |= bit2;
        ignored_[layer2] |= bit1;
    } else {
        ignored_[layer1] &= ~bit2;
        ignored_[layer2] &= ~bit1;
    }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return InRange(layer1) && InRange(layer2) && (ignored_[layer1] >> layer2 & 1u) != 0;
}

// Not the plain opposite of GetIgnoreLayerCollision: for a layer outside 0..31 both return false.
bool Physics::LayersMeet(int layer1, int layer2) {
    return InRange(layer1) && InRange(layer2) && (ignored_[layer1] >> layer2 & 1u) == 0;
}

bool Physics::Linecast(Vector3 from, Vector3 to, RaycastHit& hit, int layerMask) {
    return CurrentWorld().Linecast(from, to, &hit, layerMask);
}

bool Physics::Linecast(Vector3 from, Vector3 to, int layerMask) {
    return CurrentWorld().Linecast(from, to, nullptr, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    constexpr float kFar = 1e6f;
    // The default reach is infinite, which would give no usable end point for the segment.
    const float reach = std::isfinite(maxDistance) ? maxDistance : kFar;
    if (reach <= 0.0f || direction.sqrMagnitude() == 0.0f) return false;
    return CurrentWorld().Linecast(origin, origin + direction.normalized() * reach, &hit, layerMask);
}

} // namespace engine
