#pragma once
// What lies beyond a yard's fences: meadow, the water running on, hills and props; looks only.
#include "content/LevelData.h"
#include "platform/core/Node.h"

#include <memory>

namespace content {

// Lays the yard's surroundings under `level`, from the yard's own layout.
void AddSurroundings(engine::Node& level, const LevelData& layout);

// The same, laid a few shapes a call (true once the surroundings stand), for a yard built over
// several frames; `level` and `layout` must outlive it.
class SurroundingsBuild {
public:
    SurroundingsBuild(engine::Node& level, const LevelData& layout);
    ~SurroundingsBuild();
    SurroundingsBuild(const SurroundingsBuild&) = delete;
    SurroundingsBuild& operator=(const SurroundingsBuild&) = delete;
    bool Continue();

private:
    struct State;
    engine::Node& level_;
    std::unique_ptr<State> state_;
    // 0 before the meadow; then how many hills and props have been placed, plus one.
    int laid_ = 0;
};

} // namespace content
