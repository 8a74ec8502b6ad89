#pragma once
// The game's scene, built in code: the start-up scene with its managers, the UI root, the loader,
// the camera and the first level.
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace content {

struct GameOptions {
    // Adds the autopilot to the loader, feeding its joystick like a player.
    bool autoplay = false;
    // Builds the developer tools (pause, screenshots, markers, subtree commands) and the key demos
    // (the curve flight on A, the coin burst on Space); a player's game has none of them.
    bool dev = false;
};

struct GameHandles {
    engine::Ref<engine::Node> player;
    engine::Ref<engine::Node> level;
};

// Builds the whole start-up scene into `scene` (which should be empty) and wakes it.
GameHandles BuildGame(engine::Scene& scene, const GameOptions& options);

// Names the physics layers and sets which of them meet. Called by BuildGame; tests that build
// parts of the scene call it too.
void SetUpLayers();

} // namespace content
