/*
 * Picks one enabled virtual camera of a scene each frame, lets it catch up with its target and
 * copies its pose and lens to the main camera. Cameras join a static list when enabled, and
 * CameraBrain searches that list after LateUpdate.
 */
#include "platform/graphics/VirtualCamera.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"

#include <algorithm>
#include <cmath>

namespace engine {

void VirtualCamera::setFollow(Node* target) {
    follow_ = target;
    snap_ = true;
}

void VirtualCamera::UpdateFollow(float deltaTime) {
    Node* target = follow_.get();
    if (!target) return;
    const Vector3 goal = target->position() + followOffset_;
    if (snap_ || damping_ <= 0.0f) {
        node().setPosition(goal);
        snap_ = false;
        return;
    }
    // Frame-rate independent: the same lag whatever the frame time.
    const float t = 1.0f - std::exp(-deltaTime / damping_);
    // With 0.25 s of damping and a target at rest, one 0.25 s frame covers 1 - 1/e of the gap,
    // about 63%, and two 0.125 s frames together cover the same.
    node().setPosition(Vector3::LerpUnclamped(node().position(), goal, t));
}

VirtualCamera* VirtualCamera::Live(const Scene& scene) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : enabled_)
        if (&v->scene() == &scene && (!best || v->priority_ >= best->priority_)) best = v;
    return best;
}

void VirtualCamera::OnEnable() {
    enabled_.push_back(this);
    // Keeps a re-enabled camera from gliding in from where it was left.
    snap_ = true;
    scene().System<CameraBrain>();
}

void VirtualCamera::OnDisable() {
    std::erase(enabled_, this);
}

void CameraBrain::OnAfterLateUpdate(Scene& scene) {
    VirtualCamera* live = VirtualCamera::Live(scene);
    if (!live) return;
    // Has to come before the copy below, or the main camera would trail by a frame.
    live->UpdateFollow(Time::deltaTime());
    Camera* cam = Camera::main();
    if (!cam || &cam->scene() != &scene) return;
    if (&cam->node() != &live->node())
        cam->node().SetPositionAndRotation(live->node().position(), live->node().rotation());
    const LensSettings& lens = live->lens();
    cam->setFieldOfView(lens.fieldOfView);
    cam->setNearClipPlane(lens.nearClipPlane);
    cam->setFarClipPlane(lens.farClipPlane);
}

} // namespace engine
