#pragma once
// The loader: its body, bed and cargo slots, wheel sets, colliders and driving components.
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/math/Vector.h"

namespace engine {
class Joystick;
}

namespace content {

// The loader named and tagged "Player", standing at `position`.
engine::Node* BuildLoader(engine::Scene& scene, engine::Vector3 position, engine::Joystick* joystick);

} // namespace content
