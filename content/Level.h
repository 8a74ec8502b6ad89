#pragma once
// The yards as the scene plays them, each built from its level file.
#include "content/LevelData.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"

#include <memory>
#include <vector>

namespace content {

// The levels in play order, each a template built from its level file: ground, pads, machinery,
// fences, water and bridges, ferries, spawn targets, its LevelInit. A copy starts below its place,
// to glide up into it.
std::vector<engine::Template> LevelTemplates(const LevelSet& levels);
engine::Template LevelTemplate(std::shared_ptr<const LevelData> level);
// A copy of the first level, in place under the levels' parent "[Levels]".
engine::Node* BuildFirstLevel(engine::Scene& scene, const engine::Template& first);

} // namespace content
