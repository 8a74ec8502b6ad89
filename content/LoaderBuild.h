#pragma once
// The loader: its body, bed and cargo slots, wheel sets, colliders and driving components.
#include "content/Hud.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/math/Vector.h"

namespace engine {
class Joystick;
}

namespace content {

// What the other builders are handed of the loader.
struct LoaderNodes {
    // The loader, named and tagged "Player".
    engine::Node* body = nullptr;
    // The wheel sets, one shown at a time by the bought weight (SetWheel).
    engine::Node* wheels = nullptr;
};

// The loader standing at `position`, steered by `joystick`; the recycler's payouts fly to `hud`.
LoaderNodes BuildLoader(engine::Scene& scene, engine::Vector3 position, engine::Joystick* joystick,
                        const HudNodes& hud);

} // namespace content
