#pragma once
// The on-screen stick. It appears where a finger or the mouse goes down in the lower two thirds
// of the screen (unless the press landed on a button) and follows the drag; the arrow keys and
// WASD, the scripted stick of the input script and SetScriptedAxes (bots) drive the same axes.
// It lives on a node under a screen canvas; hiding that node lets go of it.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

#include <vector>

namespace engine {

class Image;
class Scene;

class Joystick : public Component {
    ENGINE_COMPONENT(Joystick)
public:
    // -1..1; 0 at rest and inside the dead zone.
    float Horizontal() const { return axes_.x; }
    float Vertical() const { return axes_.y; }
    Vector2 Direction() const { return axes_; }
    bool dragging() const { return dragging_; }

    // Holds the stick at these axes until cleared (touch and keys still win while used).
    void SetScriptedAxes(float x, float y);
    void ClearScriptedAxes() { scripted_ = false; }

    // The most recently enabled joystick that still exists (it may be hidden for a moment).
    static Joystick* main() { return main_.get(); }

    float deadZone = 0.1f;
    // Base radius in canvas units: a drag this far is a full deflection.
    float radius = 150.0f;
    // Multiplies the axes after the dead zone.
    float axisScale = 1.0f;
    // Presses above this fraction of the screen height are not the stick's.
    float activeHeightFraction = 2.0f / 3.0f;

    Image* baseImage() const { return base_.get(); }
    Image* knobImage() const { return knob_.get(); }

    // Reads this frame's input (the input system calls it in step 1, after the screen UI).
    void ProcessInput();
    static void ProcessAll(Scene& scene);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Build();
    void Begin(Vector2 screen);
    void Drag(Vector2 screen);
    void Release();
    Vector2 KeyAxes() const;
    Vector2 Shape(Vector2 raw) const;

    Ref<Image> base_;
    Ref<Image> knob_;
    Vector2 axes_;
    Vector2 dragAxes_;
    Vector2 scriptedAxes_;
    bool scripted_ = false;
    bool dragging_ = false;

    static inline Ref<Joystick> main_;
    static inline std::vector<Joystick*> enabled_;
    friend struct JoystickReset;
};

} // namespace engine
