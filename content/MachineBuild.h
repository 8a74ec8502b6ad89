#pragma once
// The machines of a yard and what the economy puts on the loader.
#include "content/Hud.h"
#include "content/LevelData.h"
#include "platform/core/Node.h"

namespace content {

// The level's machinery (recycler, factories, sell point, upgrade pad) with its zones and boards;
// what they pay flies to the icons of `hud` (none: the flights have no target).
void AddMachinery(engine::Node& level, const LevelData& layout, const HudNodes& hud);
// What the economy puts on the loader itself (the recycler's unloading), paying out to `hud`.
void EquipLoader(engine::Node& player, const HudNodes& hud);

} // namespace content
