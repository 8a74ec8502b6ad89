#pragma once
// Moves every playing source on by the frame's unscaled time, at the start of the frame.
#include "platform/core/SceneSystem.h"

namespace engine {

class Scene;

class AudioSystem : public SceneSystem {
public:
    explicit AudioSystem(Scene&) {}
    void OnInput(Scene&) override;
};

} // namespace engine
