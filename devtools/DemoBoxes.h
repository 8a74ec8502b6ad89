#pragma once
// A small yard of low-poly boxes under the game's camera and light: the quickest look at the
// renderer, and what a window shows before the game's own scene exists.
namespace engine {
class Scene;
}

// A sand ground with an asphalt pad, a loader, a few cars, some crates and a recycler, and a
// camera rig that follows the loader from behind and above.
void BuildDemoBoxes(engine::Scene& scene);
