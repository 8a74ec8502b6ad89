#pragma once
// The scene's input poll, frame step 1: applies fed input, then hands the pointer to the screen
// UI (buttons), then to the on-screen joysticks, so a press that lands on a button is known to be
// the button's before any joystick looks at it.
#include "platform/core/SceneSystem.h"

namespace engine {

class Scene;

class InputSystem : public SceneSystem {
public:
    explicit InputSystem(Scene&) {}
    void OnInput(Scene& scene) override;
};

} // namespace engine
