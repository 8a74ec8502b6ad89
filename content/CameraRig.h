#pragma once
// What the loader's virtual camera follows: a point a little ahead of the loader in the way it
// heads, so the view shows where it is going rather than where it has been; and, as the cargo
// stack grows, a camera that rises and draws back with it, so the stack never fills the view.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/graphics/VirtualCamera.h"
#include "platform/math/Vector.h"

namespace content {

class CameraRig : public engine::Component {
    ENGINE_COMPONENT(CameraRig)
public:
    engine::Ref<engine::Node> loader;
    engine::Ref<engine::VirtualCamera> camera;
    // The camera's place above and behind the followed point with an empty bed.
    engine::Vector3 offset{0, 24, -17};
    // How far ahead of the loader the followed point runs.
    float lead = 6.0f;
    // How much higher than the top of the cargo the camera keeps, at the least.
    float headroom = 21.0f;
    // Where a zone widens the view, the camera comes this much closer, so the wider lens shows the
    // machinery round the loader without the loader shrinking to a speck.
    float wideCloser = 0.8f;
    // Seconds of lag of the followed point and of the camera's rise.
    float easing = 0.6f;

    // The height of the top of the cargo stack above the loader, from the pieces aboard.
    static float StackTop();
    // The camera's offset for a stack whose top stands `stackTop` above the loader.
    engine::Vector3 OffsetFor(float stackTop) const;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Vector3 Goal() const;
    float zoom_ = 1.0f;
};

} // namespace content
