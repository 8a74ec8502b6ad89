/*
 * Converts points between world, viewport and screen space for a perspective camera, and builds
 * its view and projection matrices. Screen conversions divide or multiply by the pixel size and
 * leave the rest to the viewport ones. ViewportToView undoes the projection for both points and
 * rays. Enabled cameras add themselves to a shared list, which main() searches.
 */
#include "platform/graphics/Camera.h"
#include "platform/core/Screen.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

Camera* Camera::main() {
    // The list is in order of enabling, so the camera enabled earliest wins among several tagged
    // ones, and also when none is tagged.
    for (Camera* c : enabled_)
        if (c->node().CompareTag("MainCamera")) return c;
    return enabled_.empty() ? nullptr : enabled_.front();
}

void Camera::OnEnable() {
    enabled_.push_back(this);
}

void Camera::OnDisable() {
    std::erase(enabled_, this);
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}
float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    // Undoes the node's position, then its rotation, which leaves z as the depth along the
    // camera's forward axis.
    const Vector3 v = Quaternion::Inverse(node().rotation()) * (world - node().position());
    const float tanHalf = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    // Behind the camera the division flips the point, as a projection does.
    const float depth = std::fabs(v.z) > 1e-12f ? v.z : 1e-12f;
    const float ndcX = v.x / (depth * tanHalf * aspect());
    // With a 60 degree field of view tanHalf is about 0.577, so a point 5.77 up at depth 10 gives
    // 1, the top edge.
    const float ndcY = v.y / (depth * tanHalf);
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 vp = WorldToViewportPoint(world);
    return {vp.x * static_cast<float>(pixelWidth()), vp.y * static_cast<float>(pixelHeight()), vp.z};
}

Vector3 Camera::ViewportToView(Vector3 viewport) const {
    const float tanHalf = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    const float x = (viewport.x * 2.0f - 1.0f) * tanHalf * aspect();
    const float y = (viewport.y * 2.0f - 1.0f) * tanHalf;
    // x and y are worked out at depth 1, so scaling by the depth slides the point along its line
    // of sight; depth 0 gives the camera's own position.
    return Vector3{x, y, 1.0f} * viewport.z;
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return node().position() + node().rotation() * ViewportToView(viewport);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint({screen.x / static_cast<float>(pixelWidth()),
                                 screen.y / static_cast<float>(pixelHeight()), screen.z});
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // Starts on the near plane, as a click "on the glass" would.
    const Vector3 onNear = ViewportToView({viewport.x, viewport.y, near_});
    // The same offset gives both origin and direction, so the near distance must not be 0.
    return Ray(node().position() + node().rotation() * onNear, node().rotation() * onNear);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    // The depth passed here is unused, as ViewportPointToRay puts near_ in its place.
    return ViewportPointToRay(
        {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), 0.0f});
}

glm::mat4 Camera::viewMatrix() const {
    const glm::mat4 turn = glm::mat4_cast(glm::conjugate(node().rotation().glm()));
    // glm::translate multiplies on the right, so a world point is moved first and turned second.
    return glm::translate(turn, -node().position().glm());
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(fieldOfView_ * Mathf::Deg2Rad, aspect(), near_, far_);
}

} // namespace engine
