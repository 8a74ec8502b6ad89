#pragma once
// The machines of a yard and what the economy puts on the loader.
#include "content/LevelData.h"
#include "platform/core/Node.h"

namespace content {

// The level's machinery (recycler, factories, sell point, upgrade pad) with its zones and boards.
void AddMachinery(engine::Node& level, const LevelData& layout);
// What the economy puts on the loader itself (the recycler's unloading).
void EquipLoader(engine::Node& player);

} // namespace content
