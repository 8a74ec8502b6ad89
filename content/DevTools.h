#pragma once
// The developer tools in the scene: screenshots and pause, a curve test flight beside the start
// pad (A key) with its handles marked (F3 shows markers), and the subtree commands on F5..F9.
namespace engine {
class Scene;
}

namespace content {

// Builds "[DevTools]" at the scene's top level. Call it inside the game's build scope.
void AddDevTools(engine::Scene& scene);

} // namespace content
