/*
 * Flies a node along a sampled quadratic curve when A goes down. Each press reads the positions
 * afresh, so nodes moved in between give a new curve.
 */
#include "devtools/TestBezier.h"

#include "platform/core/Errors.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"

#include <string>

namespace {

// Throws with the owner's path and the field's name, so an unset reference can be found in the
// scene.
engine::Node& Required(const engine::Ref<engine::Node>& ref, const engine::Node& owner, const char* field) {
    engine::Node* node = ref.get();
    if (!node) throw engine::MissingObject(owner.path() + ": TestBezier." + field);
    return *node;
}

} // namespace

void TestBezier::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::A)) DoAnim();
}

void TestBezier::DoAnim() {
    engine::Node& mover = Required(obj, node(), "obj");
    const engine::Vector3 start = Required(startObj, node(), "startObj").position();
    const engine::Vector3 control = Required(controlObj1, node(), "controlObj1").position();
    const engine::Vector3 end = Required(endObj, node(), "endObj").position();
    // All references are checked before this first change, so a missing one leaves the mover where
    // it was.
    mover.setPosition(start);
    const auto points = bezier_.Bezier2Path(start, control, end);
    const engine::PathOptions options{
        .type = engine::PathType::Linear, .mode = engine::PathMode::Full3D, .resolution = 10};
    engine::Tweens::Path(mover, points, _times, options);
}
