/*
 * Lays one trigger box 4000 wide and 20 high; centred at y = -40, its top is at -30, well under
 * the ground.
 */
#include "content/VoidCatcher.h"

#include "content/Layers.h"
#include "content/WorldParts.h"

#include "vehicle/VoidCatcher.h"

namespace content {

void AddVoidCatcher(engine::Scene& scene, engine::Vector3 start) {
    engine::Node* floor = scene.CreateNode("[Void]");
    floor->setPosition({0, -40.0f, 0});
    AddBox(*floor, {4000, 20, 4000}, {}, true, layers::Void);
    floor->AddComponent<VoidCatcher>()->start = start;
}

} // namespace content
