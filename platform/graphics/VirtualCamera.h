#pragma once
// A camera pose and lens that the main camera takes over each frame, after every LateUpdate, so
// game code eases a virtual camera and never fights the rig for the real one. The live virtual
// camera is the enabled one with the highest priority (the latest enabled among equals).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"

#include <vector>

namespace engine {

struct LensSettings {
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
};

class VirtualCamera : public Component {
    ENGINE_COMPONENT(VirtualCamera)
public:
    LensSettings& lens() { return lens_; }
    const LensSettings& lens() const { return lens_; }
    void setLens(const LensSettings& lens) { lens_ = lens; }
    float fieldOfView() const { return lens_.fieldOfView; }
    void setFieldOfView(float degrees) { lens_.fieldOfView = degrees; }

    // With a follow target the node is kept at the target's position plus followOffset (world
    // space), easing there with `damping` seconds of lag (0: rigidly). The rotation is left to
    // whoever aims the camera.
    Node* follow() const { return follow_.get(); }
    void setFollow(Node* target);
    Vector3 followOffset() const { return followOffset_; }
    void setFollowOffset(Vector3 offset) { followOffset_ = offset; }
    float damping() const { return damping_; }
    void setDamping(float seconds) { damping_ = seconds; }
    int priority() const { return priority_; }
    void setPriority(int priority) { priority_ = priority; }

    // Moves toward the follow target by one frame of `deltaTime` seconds.
    void UpdateFollow(float deltaTime);
    // The live virtual camera of a scene, or nullptr.
    static VirtualCamera* Live(const Scene& scene);

    void OnEnable() override;
    void OnDisable() override;

private:
    LensSettings lens_;
    Ref<Node> follow_;
    Vector3 followOffset_{0, 14, -10};
    float damping_ = 0.25f;
    int priority_ = 10;
    bool snap_ = true; // the first placement after a new target jumps there
    static inline std::vector<VirtualCamera*> enabled_;
};

// Moves the live virtual camera after it has followed, then hands its pose and lens to
// Camera::main().
class CameraBrain : public SceneSystem {
public:
    explicit CameraBrain(Scene&) {}
    void OnAfterLateUpdate(Scene& scene) override;
};

} // namespace engine
