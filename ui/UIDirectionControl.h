#pragma once
// Holds a UI element at one world rotation, whatever its parent does: the parent's local rotation
// as it was before the first frame.
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"

class UIDirectionControl : public engine::Component {
    ENGINE_COMPONENT(UIDirectionControl)
public:
    bool m_UseRelativeRotation = true;
    engine::Quaternion m_RelativeRotation;

    void Start() override;
    void Update() override;
};
