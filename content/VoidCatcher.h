#pragma once
// What catches whatever falls off the world.
#include "platform/core/Scene.h"
#include "platform/math/Vector.h"

namespace content {

// A wide trigger far below the yard: a fragment that falls off the world is put away, a loader
// that does is set back on its start.
void AddVoidCatcher(engine::Scene& scene, engine::Vector3 start);

} // namespace content
