/*
 * Builds tweens by taking a pooled one from a scene's TweenRunner and filling in its channel,
 * accessors, end value and duration. The public factories mostly choose accessors and pass them to
 * a few shared builders. A returned tween is already on its runner's active list, so it plays
 * without a separate start call. No getter is called here; the starting value is left for the
 * tween to read when it begins.
 */
#include "platform/tween/Tweens.h"

#include "platform/core/Node.h"
#include "platform/core/StaticState.h"
#include "platform/tween/TweenRunner.h"

#include <algorithm>

namespace engine {

// MakeTween copies the default ease into each tween it hands out, so this reset leaves tweens
// already made as they are.
ENGINE_REGISTER_RESET(Tweens, [] { Tweens::defaultEase = Ease::OutQuad; });

namespace {

// VectorGetter and VectorSetter are plain function pointers, which cannot hold a member function
// of Node, so these free functions wrap the calls.
Vector3 WorldPosition(const Node& n) {
    return n.position();
}
void SetWorldPosition(Node& n, Vector3 v) {
    n.setPosition(v);
}
Vector3 LocalPosition(const Node& n) {
    return n.localPosition();
}
void SetLocalPosition(Node& n, Vector3 v) {
    n.setLocalPosition(v);
}
Vector3 LocalScale(const Node& n) {
    return n.localScale();
}
void SetLocalScale(Node& n, Vector3 v) {
    n.setLocalScale(v);
}

} // namespace

// ---- building blocks ----

Tween* Tweens::MakeNodeTween(Node& node, float duration) {
    // The tween goes to the runner of the node's own scene, which need not be the current one.
    Tween* t = TweenRunner::Of(node.scene()).MakeTween();
    // KillTweensOf compares its target with this reference, so it is also what lets a node's
    // tweens be found.
    t->node_ = Ref<Node>(&node);
    // A negative duration counts as zero: -2 becomes 0, so the end time worked out from delay,
    // duration and loops never falls before the delay.
    t->duration_ = std::max(0.0f, duration);
    return t;
}

Tween* Tweens::Vector(Node& node, Tween::VectorGetter get, Tween::VectorSetter set, Vector3 to,
                      float duration) {
    Tween* t = MakeNodeTween(node, duration);
    t->channel_ = Tween::Channel::Vector;
    t->getVector_ = get;
    t->setVector_ = set;
    t->toVector_ = to;
    return t;
}

Tween* Tweens::Axis(Node& node, Tween::VectorGetter get, Tween::VectorSetter set, int axis, float to,
                    float duration) {
    Tween* t = MakeNodeTween(node, duration);
    t->channel_ = Tween::Channel::Axis;
    t->getVector_ = get;
    t->setVector_ = set;
    t->axis_ = axis;
    // An axis tween keeps its single end value in toFloat_; toVector_ stays unused on this
    // channel.
    t->toFloat_ = to;
    return t;
}

Tween* Tweens::Rotation(Node& node, Vector3 eulerAngles, float duration, RotateMode mode, bool local) {
    Tween* t = MakeNodeTween(node, duration);
    t->channel_ = Tween::Channel::Rotation;
    t->rotateMode_ = mode;
    t->local_ = local;
    // Both forms are kept because a quaternion cannot count whole turns: 360 degrees about one
    // axis describes the same rotation as 0, but as an angle it is still a full turn away.
    t->toVector_ = eulerAngles;
    t->toRotation_ = Quaternion::Euler(eulerAngles);
    return t;
}

Tween* Tweens::MakePath(Node& node, std::span<const Vector3> points, float duration, PathOptions options,
                        bool local) {
    Tween* t = MakeNodeTween(node, duration);
    t->channel_ = Tween::Channel::Path;
    t->local_ = local;
    // The path has to come from the tween's own runner, since Release clears it and puts it back
    // in that runner's pool.
    t->path_ = t->runner().BorrowPath();
    // The points are copied, so the caller's span need only last for this call.
    t->path_->SetPoints(points, options);
    return t;
}

Tween* Tweens::MakeColor(TweenRunner& runner, void* object, Tween::ColorGetter get, Tween::ColorSetter set,
                         engine::Color to, float duration) {
    Tween* t = runner.MakeTween();
    t->duration_ = std::max(0.0f, duration);
    t->channel_ = Tween::Channel::Color;
    // This is a raw pointer, and neither component_ nor keepAlive_ is set here, so whoever calls
    // this must see that the object outlasts the tween.
    t->object_ = object;
    t->getColor_ = get;
    t->setColor_ = set;
    t->toColor_ = to;
    return t;
}

// ---- positions ----

Tween* Tweens::Move(Node& node, Vector3 to, float duration) {
    return Vector(node, &WorldPosition, &SetWorldPosition, to, duration);
}
Tween* Tweens::LocalMove(Node& node, Vector3 to, float duration) {
    return Vector(node, &LocalPosition, &SetLocalPosition, to, duration);
}
Tween* Tweens::MoveX(Node& node, float to, float duration) {
    return Axis(node, &WorldPosition, &SetWorldPosition, 0, to, duration);
}
Tween* Tweens::MoveY(Node& node, float to, float duration) {
    return Axis(node, &WorldPosition, &SetWorldPosition, 1, to, duration);
}
Tween* Tweens::MoveZ(Node& node, float to, float duration) {
    return Axis(node, &WorldPosition, &SetWorldPosition, 2, to, duration);
}
Tween* Tweens::LocalMoveX(Node& node, float to, float duration) {
    return Axis(node, &LocalPosition, &SetLocalPosition, 0, to, duration);
}
Tween* Tweens::LocalMoveY(Node& node, float to, float duration) {
    return Axis(node, &LocalPosition, &SetLocalPosition, 1, to, duration);
}
Tween* Tweens::LocalMoveZ(Node& node, float to, float duration) {
    return Axis(node, &LocalPosition, &SetLocalPosition, 2, to, duration);
}

// ---- rotation, scale, paths ----

Tween* Tweens::Rotate(Node& node, Vector3 eulerAngles, float duration, RotateMode mode) {
    return Rotation(node, eulerAngles, duration, mode, false);
}
Tween* Tweens::LocalRotate(Node& node, Vector3 eulerAngles, float duration, RotateMode mode) {
    return Rotation(node, eulerAngles, duration, mode, true);
}
Tween* Tweens::Scale(Node& node, Vector3 to, float duration) {
    return Vector(node, &LocalScale, &SetLocalScale, to, duration);
}
Tween* Tweens::Scale(Node& node, float uniform, float duration) {
    return Scale(node, Vector3{uniform, uniform, uniform}, duration);
}
Tween* Tweens::Path(Node& node, std::span<const Vector3> points, float duration, PathOptions options) {
    return MakePath(node, points, duration, options, false);
}
Tween* Tweens::LocalPath(Node& node, std::span<const Vector3> points, float duration, PathOptions options) {
    return MakePath(node, points, duration, options, true);
}

// ---- anything else ----

Tween* Tweens::To(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float to,
                  float duration) {
    // There is no node to name a scene, so the current one is used; without a current scene this
    // throws MissingObject.
    return MakeFloat(TweenRunner::Current(), std::move(getter), std::move(setter), to, duration);
}

Tween* Tweens::MakeFloat(TweenRunner& runner, InlineFunction<float()> getter,
                         InlineFunction<void(float)> setter, float to, float duration) {
    Tween* t = runner.MakeTween();
    t->duration_ = std::max(0.0f, duration);
    // No node or component is recorded here, so KillTweensOf can match the returned tween by its
    // link once SetLink has given it one.
    t->channel_ = Tween::Channel::Float;
    t->getFloat_ = std::move(getter);
    t->setFloat_ = std::move(setter);
    t->toFloat_ = to;
    return t;
}

Sequence* Tweens::NewSequence() {
    // The sequence comes back empty and already active, with linear ease, so its members should be
    // added before the runner's next step.
    return TweenRunner::Current().MakeSequence();
}

int Tweens::Kill(const Node& target, bool complete) {
    return TweenRunner::Current().KillTweensOf(target, complete);
}

int Tweens::Kill(const Component& target, bool complete) {
    // Only outermost tweens are matched: one that has joined a sequence is passed over, even if it
    // drives this component.
    return TweenRunner::Of(target.scene()).KillTweensOf(target, complete);
}

} // namespace engine
