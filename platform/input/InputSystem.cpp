/*
 * Packs the polled left-button state into one PointerState a frame for the scene's EventSystem. A
 * scene without one skips that step, and its joysticks are still processed.
 */
#include "platform/input/InputSystem.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/ui/EventSystem.h"

namespace engine {

void InputSystem::OnInput(Scene& scene) {
    Input::Poll();
    if (auto* ui = scene.FindSystem<EventSystem>()) {
        PointerState pointer;
        pointer.position = static_cast<Vector2>(Input::mousePosition());
        pointer.pressed = Input::GetMouseButtonDown(0);
        pointer.held = Input::GetMouseButton(0);
        pointer.released = Input::GetMouseButtonUp(0);
        ui->ProcessPointer(pointer);
    }
    Joystick::ProcessAll(scene);
}

} // namespace engine
