#pragma once
// Eases the virtual camera's lens and tilt toward a shared target view. Zones widen the view by
// writing fieldView; the camera catches up over a few frames instead of jumping.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/graphics/VirtualCamera.h"

class CameraControl : public engine::Component {
    ENGINE_COMPONENT(CameraControl)

public:
    // The camera whose lens and rotation are eased.
    engine::Ref<engine::VirtualCamera> cmCamera;

    // Target field of view in degrees, written by the zones.
    static inline float fieldView = 60.0f;
    // The normal view and the widened one.
    static inline float minFieldView = 60.0f;
    static inline float maxFieldView = 85.0f;

    // Camera tilt below the horizon for the normal and the widened view.
    static constexpr float kNormalTilt = 50.0f;
    static constexpr float kWideTilt = 60.0f;

protected:
    void Update() override;
};
