#pragma once
// The game's scene, built in code: the start-up scene with its managers, the UI root, the loader,
// the camera and the first level.
#include "content/LevelData.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include <functional>

namespace content {

struct GameOptions {
    // Adds the autopilot to the loader, feeding its joystick like a player.
    bool autoplay = false;
    // Builds the developer tools (pause, screenshots, markers, subtree commands) and the key demos
    // (the curve flight on A, the coin burst on Space); a player's game has none of them.
    bool dev = false;
    // The yard the run begins at: 1 for a player; for pictures and tries of a later yard.
    int firstLevel = 1;
    // When set, the settings fold-out has a switch that hands over the session record so far
    // (a session being recorded).
    std::function<void()> saveRecord = {};
};

struct GameHandles {
    engine::Ref<engine::Node> player;
    engine::Ref<engine::Node> level;
};

// Builds the whole start-up scene into `scene` (which should be empty) and wakes it, with the
// yards of `levels` in play order. An empty set leaves the scene without a level.
GameHandles BuildGame(engine::Scene& scene, const GameOptions& options, const LevelSet& levels);
// The same with the default folder's levels (content::DefaultLevels()); when they could not be
// read, the reason is logged as an error and the scene has no level.
GameHandles BuildGame(engine::Scene& scene, const GameOptions& options);

// Turns the camera from the loader to a view over the whole of `yard` (for pictures of it).
void LookOverYard(engine::Scene& scene, const LevelData& yard);

// The game stops: what is still flying to the HUD is counted into the record and saved once, so
// the run's last save holds everything earned.
void BankUnderway(engine::Scene& scene);

// Names the physics layers and sets which of them meet. Called by BuildGame; tests that build
// parts of the scene call it too.
void SetUpLayers();

} // namespace content
