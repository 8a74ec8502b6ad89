#pragma once
// Shakes its node around the place it stood when created, for a moment, when asked to.
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

#include <cstdint>

class ShakeTransformS : public engine::Component {
    ENGINE_COMPONENT(ShakeTransformS)
public:
    // Starts a shake; one already under way stops where it is and the new one begins.
    void Begin();
    // Editor values keep the pause between steps within the length of a shake.
    void OnValidate();

    // Length of a shake in seconds (editor range 0..2).
    float _time = 0.2f;
    // Largest offset from the rest position (editor range 0..2).
    float _distance = 0.1f;
    // Pause between two shake steps in seconds, 0 for one step per frame (editor range 0..0.1).
    float _delayBetweenShakes = 0.0f;

    bool shaking() const { return shaking_; }
    engine::Vector3 startPos() const { return _startPos; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    // One pass of the shake loop; ends the shake once the time is used up.
    void Step();

    // The rest position: the node's world position when the component was created.
    engine::Vector3 _startPos;
    float _timer = 0.0f;
    engine::Vector3 _randomPos;

    bool shaking_ = false;
    // Pause still to wait before the next step, and the frame the last step was taken in.
    float waitLeft_ = 0.0f;
    std::int64_t stepFrame_ = -1;
};
