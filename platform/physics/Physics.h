#pragma once
// Class-level physics settings and queries against the current scene's world: the layer collision
// matrix, gravity and line casts. Everything here is reset by a new Scene.
#include "platform/math/Vector.h"

#include <cstdint>
#include <limits>

namespace engine {

class Collider;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
};

class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr float kDefaultGravityY = -9.81f;

    // Pairs of layers that never touch: no contact, no trigger reaction.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Both layers in range and not ignored against each other.
    static bool LayersMeet(int layer1, int layer2);

    static Vector3 gravity() { return gravity_; }
    static void setGravity(Vector3 g) { gravity_ = g; }

    // The first collider the segment from `from` to `to` meets on a layer of the mask. Trigger
    // colliders are hit too, so zones can be probed.
    static bool Linecast(Vector3 from, Vector3 to, RaycastHit& hit, int layerMask = AllLayers);
    static bool Linecast(Vector3 from, Vector3 to, int layerMask = AllLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = AllLayers);

    // Back to gravity (0, -9.81, 0) and a matrix where every layer meets every other.
    static void Reset();

private:
    static inline std::uint32_t ignored_[32] = {}; // bit j of row i: layers i and j never meet
    static inline Vector3 gravity_{0.0f, kDefaultGravityY, 0.0f};
};

} // namespace engine
