#pragma once
#include "platform/math/Vector.h"

namespace engine {

// A point uniformly distributed inside the unit sphere, from three uniform numbers in 0..1.
// engine::Random::insideUnitSphere() feeds it from the game's generator.
Vector3 PointInUnitSphere(float u1, float u2, float u3);

} // namespace engine
