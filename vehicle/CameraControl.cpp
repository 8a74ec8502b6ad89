/*
 * Closes a fraction dt of the remaining gap in lens and tilt each frame: from 60 toward 85 with dt
 * 0.02, the view becomes 60.5.
 */
#include "vehicle/CameraControl.h"

#include "platform/core/Node.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

// Puts back the shared values, which would otherwise carry over a reset.
ENGINE_REGISTER_RESET(CameraControl, [] {
    CameraControl::fieldView = 60.0f;
    CameraControl::minFieldView = 60.0f;
    CameraControl::maxFieldView = 85.0f;
});

void CameraControl::Update() {
    engine::VirtualCamera* camera = cmCamera.get();
    if (!camera) return;
    const float dt = engine::Time::deltaTime();
    camera->setFieldOfView(engine::Mathf::Lerp(camera->fieldOfView(), fieldView, dt));
    // The wide tilt needs exact equality, so a zone must assign maxFieldView itself; 84 would keep
    // the normal tilt.
    const float tilt = fieldView == maxFieldView ? kWideTilt : kNormalTilt;
    engine::Node& rig = camera->node();
    rig.setRotation(
        engine::Quaternion::Slerp(rig.rotation(), engine::Quaternion::Euler(tilt, 0.0f, 0.0f), dt));
}
