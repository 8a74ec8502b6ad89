#pragma once
// What lies beyond a yard's fences: meadow, the water running on, hills and props; looks only.
#include "content/LevelData.h"
#include "platform/core/Node.h"

namespace content {

// Lays the yard's surroundings under `level`, from the yard's own layout.
void AddSurroundings(engine::Node& level, const LevelData& layout);

} // namespace content
