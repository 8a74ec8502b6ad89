/*
 * Turns presses, held keys and scripted sticks into one pair of axes a frame. ProcessAll picks the
 * enabled sticks of one scene, and ProcessInput starts, follows or ends a drag, takes its raw axes
 * from a single source and sends them through Shape. Begin, Drag and Release keep dragging_,
 * dragAxes_ and the two images in step. The static enabled_ and main_ span scenes and are kept up
 * by the enable, disable and destroy hooks.
 */
#include "platform/input/Joystick.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/StaticState.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

struct JoystickReset {
    static void Reset() {
        Joystick::main_.reset();
        Joystick::enabled_.clear();
    }
};

ENGINE_REGISTER_RESET(Joystick, [] { JoystickReset::Reset(); });

void Joystick::SetScriptedAxes(float x, float y) {
    scripted_ = true;
    scriptedAxes_ = {x, y};
}

void Joystick::Awake() {
    scene().System<InputSystem>();
    EnsureRectTransform(node());
    Build();
}

// The look: a dim ring with a light knob, both hidden until a press.
void Joystick::Build() {
    // Once both images exist, a further call builds nothing.
    if (base_ && knob_) return;
    Node* baseNode = scene().CreateNode("JoystickBase", &node());
    auto& baseRect = EnsureRectTransform(*baseNode);
    baseRect.setSizeDelta({radius * 2.0f, radius * 2.0f});
    Image* base = baseNode->AddComponent<Image>();
    base->setSprite(Sprites::Ring(0.14f));
    base->setColor(Color(1, 1, 1, 0.55f));
    base->setRaycastTarget(false);
    Node* knobNode = scene().CreateNode("JoystickKnob", baseNode);
    EnsureRectTransform(*knobNode).setSizeDelta({radius * 0.9f, radius * 0.9f});
    Image* knob = knobNode->AddComponent<Image>();
    knob->setSprite(Sprites::Circle());
    knob->setColor(Color(1, 1, 1, 0.85f));
    knob->setRaycastTarget(false);
    base_ = base;
    knob_ = knob;
    baseNode->SetActive(false);
}

void Joystick::OnEnable() {
    enabled_.push_back(this);
    main_ = this;
}

// ProcessInput no longer runs for a disabled stick, so the axes are zeroed here or they would keep
// their last value. Scripted axes are dropped too and must be set again after enabling.
void Joystick::OnDisable() {
    std::erase(enabled_, this);
    Release();
    scripted_ = false;
    axes_ = {};
}

// Disabling leaves main_ alone; it is cleared here, and only if no other stick has taken it over
// since.
void Joystick::OnDestroy() {
    if (main_ == this) main_.reset();
}

void Joystick::ProcessAll(Scene& scene) {
    for (std::size_t i = 0; i < enabled_.size(); ++i)
        if (&enabled_[i]->scene() == &scene) enabled_[i]->ProcessInput();
}

void Joystick::ProcessInput() {
    const Vector2 p = static_cast<Vector2>(Input::mousePosition());
    const auto* ui = scene().FindSystem<EventSystem>();
    const bool onButton = ui && ui->pressOnButton();
    // The stick stands where the press landed: a drag that moved on within the same frame already
    // deflects it.
    const Vector2 pressed = static_cast<Vector2>(Input::mousePressPosition(0));
    // On a screen 1920 pixels high the default fraction puts the limit at 1280: a press at y 1200
    // starts a drag, one at 1300 does not.
    if (!dragging_ && Input::GetMouseButtonDown(0) && !onButton &&
        pressed.y < static_cast<float>(Screen::height()) * activeHeightFraction)
        Begin(pressed);
    if (dragging_) {
        // A press that came and went within one frame has just begun a drag above and is released
        // here, leaving the axes at 0.
        if (Input::GetMouseButton(0))
            Drag(p);
        else
            Release();
    }
    // The first source in this order wins outright, nothing is summed. A finger resting at the
    // centre still counts as dragging, so it gives 0 even while keys are held.
    Vector2 raw;
    if (dragging_)
        raw = dragAxes_;
    else if (const Vector2 keys = KeyAxes(); keys.x != 0.0f || keys.y != 0.0f)
        raw = keys;
    else if (scripted_)
        raw = scriptedAxes_;
    else if (Input::hasScriptedStick())
        raw = Input::scriptedStick();
    axes_ = Shape(raw);
}

// The dead zone tests the length of the pair and does not rescale the rest: at 0.1, (0.05, 0.05)
// gives 0. Clamping is per axis, so a scale of 2 turns (0.6, 0.2) into (1, 0.4).
Vector2 Joystick::Shape(Vector2 raw) const {
    if (!std::isfinite(raw.x) || !std::isfinite(raw.y) || raw.magnitude() < deadZone) return {};
    return {std::clamp(raw.x * axisScale, -1.0f, 1.0f), std::clamp(raw.y * axisScale, -1.0f, 1.0f)};
}

// Opposite keys cancel out, and D with W gives (1, 1), which is not shortened to length 1.
Vector2 Joystick::KeyAxes() const {
    const auto held = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b) ? 1.0f : 0.0f; };
    return {held(KeyCode::D, KeyCode::RightArrow) - held(KeyCode::A, KeyCode::LeftArrow),
            held(KeyCode::W, KeyCode::UpArrow) - held(KeyCode::S, KeyCode::DownArrow)};
}

void Joystick::Begin(Vector2 screen) {
    Image* base = base_.get();
    Vector2 local;
    if (!base || !EnsureRectTransform(node()).ScreenPointToLocal(screen, local)) return;
    Node& baseNode = base->node();
    baseNode.setLocalPosition({local.x, local.y, 0.0f});
    baseNode.SetActive(true);
    dragging_ = true;
    // Drag measures from the base, so the base has to be in place before this call.
    Drag(screen);
}

void Joystick::Drag(Vector2 screen) {
    Image* base = base_.get();
    Vector2 delta;
    if (!base || !base->rectTransform().ScreenPointToLocal(screen, delta) || radius <= 0.0f) return;
    // With radius 150, a drag of 75 to the right gives 0.5. One of 300 gives 2, which is cut to
    // length 1 with its direction kept, so the knob stays within the ring's radius.
    Vector2 a = delta / radius;
    if (a.magnitude() > 1.0f) a = a.normalized();
    dragAxes_ = a;
    if (Image* knob = knob_.get()) knob->node().setLocalPosition(Vector3(a * radius));
}

void Joystick::Release() {
    dragging_ = false;
    dragAxes_ = {};
    if (Image* knob = knob_.get()) knob->node().setLocalPosition({});
    if (Image* base = base_.get()) base->node().SetActive(false);
}

} // namespace engine
