#include "content/CameraRig.h"

#include "platform/core/Time.h"
#include "vehicle/CameraControl.h"
#include "vehicle/LoadCarManager.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;

namespace content {

float CameraRig::StackTop() {
    const auto columns = static_cast<std::int32_t>(LoadCarManager::list.size());
    if (columns == 0 || LoadCarManager::carCount <= 0) return 0.0f;
    const std::int32_t layers = (LoadCarManager::carCount + columns - 1) / columns;
    return LoadCarManager::list.front().y + LoadCarManager::carHeight * (static_cast<float>(layers) - 0.5f);
}

Vector3 CameraRig::OffsetFor(float stackTop) const {
    // Kept in proportion, so the loader stays where it is on the screen and only grows smaller.
    const float zoom = offset.y > 0.0f ? std::max(1.0f, (stackTop + headroom) / offset.y) : 1.0f;
    return offset * zoom;
}

Vector3 CameraRig::Goal() const {
    const engine::Node& l = *loader;
    Vector3 ahead = l.forward();
    ahead.y = 0.0f;
    const float length = ahead.magnitude();
    // The lead grows with the camera, so the loader keeps its place on the screen as it rises.
    return l.position() + (length > 1e-4f ? ahead * (lead * zoom_ / length) : Vector3::zero());
}

void CameraRig::Start() {
    if (!loader) return;
    zoom_ = offset.y > 0.0f ? OffsetFor(StackTop()).y / offset.y : 1.0f;
    node().setPosition(Goal());
    if (engine::VirtualCamera* c = camera.get()) c->setFollowOffset(offset * zoom_);
}

void CameraRig::LateUpdate() {
    if (!loader) return;
    const float t = 1.0f - std::exp(-engine::Time::deltaTime() / easing);
    const Vector3 goal = OffsetFor(StackTop());
    const bool wide = CameraControl::fieldView == CameraControl::maxFieldView;
    const float goalZoom = (offset.y > 0.0f ? goal.y / offset.y : 1.0f) * (wide ? wideCloser : 1.0f);
    zoom_ += (goalZoom - zoom_) * t;
    node().setPosition(Vector3::LerpUnclamped(node().position(), Goal(), t));
    if (engine::VirtualCamera* c = camera.get()) c->setFollowOffset(offset * zoom_);
}

} // namespace content
