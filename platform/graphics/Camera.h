#pragma once
// A perspective camera on its node, looking along the node's forward (+Z) axis. The screen is
// engine::Screen's size in pixels, origin at the bottom-left corner; the viewport is the same
// from 0 to 1. Screen and viewport points carry as z the depth in front of the camera, in world
// units along its forward axis.
#include "platform/core/Component.h"
#include "platform/graphics/Ray.h"
#include "platform/math/Color.h"

#include <glm/mat4x4.hpp>
#include <vector>

namespace engine {

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    // The enabled camera tagged "MainCamera", else the first enabled camera; nullptr if none.
    static Camera* main();

    // Vertical field of view, degrees.
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float d) { near_ = d; }
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float d) { far_ = d; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // The view-space point (x right, y up, z forward) seen at a viewport point and depth.
    Vector3 ViewportToView(Vector3 viewport) const;

    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Color background_ = Color::Hex(0xBFD9E6);
    static inline std::vector<Camera*> enabled_;
};

} // namespace engine
