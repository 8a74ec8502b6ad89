#pragma once
// The level flow in the scene: the manager, the level label, the level-complete panel, the loader's
// keeping while levels swap and the celebration of a level won.
#include "platform/core/Node.h"
#include "platform/core/Template.h"

#include <vector>

namespace content {

// The level flow's manager and panels, the yard list and the offer to continue; `registry` is the
// manager registry's node. Levels after `levels` are made from their number; every run counts
// from `firstLevel`.
void BuildLevelFlow(engine::Node& registry, engine::Node& uiRoot, engine::Node& level,
                    std::vector<engine::Template> levels, int firstLevel);

} // namespace content
