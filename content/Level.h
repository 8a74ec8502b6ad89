#pragma once
// The yards as the scene plays them, each built from its level file.
#include "content/Hud.h"
#include "content/LevelData.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"

#include <memory>
#include <vector>

namespace content {

// The levels in play order, each a template built from its level file: ground, pads, machinery,
// fences, water and bridges, ferries, spawn targets, its LevelInit. A copy starts below its place,
// to glide up into it. What the machines pay flies to the icons of `hud`; a level built without
// one (a benchmark's) pays into nothing.
std::vector<engine::Template> LevelTemplates(const LevelSet& levels, const HudNodes& hud = {});
// The same for one yard. The template comes in pieces (a fence, a bridge, a group of cars, a slice
// of a flood), so that the level flow can build the next yard over the frames the last one takes
// to sink away.
engine::Template LevelTemplate(std::shared_ptr<const LevelData> level, const HudNodes& hud = {});
// Yard `number` made from its number (MakeYard), the making too done in pieces; `fallback` is
// built in its place should the yard fail the loader's checks.
engine::Template MadeLevelTemplate(int number, const HudNodes& hud, engine::Template fallback);
// Cells of a flood one piece of a level's build searches.
inline constexpr int kBuildFloodCells = 8192;
// A copy of the first level, in place under the levels' parent "[Levels]".
engine::Node* BuildFirstLevel(engine::Scene& scene, const engine::Template& first);

} // namespace content
