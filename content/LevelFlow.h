#pragma once
// The level flow in the scene: the manager, the level label, the level-complete panel, the loader's
// keeping while levels swap and the celebration of a level won.
#include "platform/core/Node.h"
#include "platform/core/Template.h"

#include <vector>

namespace content {

// The level flow's manager and panels; `registry` is the manager registry's node.
void BuildLevelFlow(engine::Node& registry, engine::Node& uiRoot, engine::Node& level,
                    std::vector<engine::Template> levels);

} // namespace content
