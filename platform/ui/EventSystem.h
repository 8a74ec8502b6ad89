#pragma once
// Hands the pointer to the screen UI. Presses go to the topmost graphic under the pointer that
// takes presses, and from there to the nearest button above it in the hierarchy; a button is
// clicked when the press is released over it again. The input library calls ProcessPointer once
// a frame, in step 1, before the joysticks look at the same press.
#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"
#include "platform/math/Vector.h"

#include <vector>

namespace engine {

class Button;
class Canvas;
class Graphic;
class Node;
class Scene;

struct PointerState {
    Vector2 position;     // screen pixels, origin bottom-left
    bool pressed = false; // went down this frame
    bool held = false;
    bool released = false; // went up this frame
};

class EventSystem : public SceneSystem {
public:
    explicit EventSystem(Scene&) {}
    void OnInput(Scene&) override;
    void ProcessPointer(const PointerState& pointer);

    // The latest press began on a button (so nothing else, such as a joystick, should take it).
    bool pressOnButton() const { return pressOnButton_; }
    Button* pressedButton() const { return pressed_.get(); }

    // The topmost graphic of the screen canvases under a screen point that takes presses.
    static Graphic* RaycastAt(Vector2 screen);
    // The button that a press at this point would reach, or nullptr.
    static Button* ButtonAt(Vector2 screen);

private:
    Ref<Button> pressed_;
    bool pressOnButton_ = false;
};

} // namespace engine
