#pragma once
// Spins a wheel of the vehicle while it is driven, and gives a light haptic pulse, spaced by the
// vibration manager's interval, while the wheel rolls over cars or car pieces.
#include "foundation/AudioManager.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"

class SpinWheel : public engine::Component {
    ENGINE_COMPONENT(SpinWheel)

public:
    // The vehicle, kept for the scene's sake.
    engine::Ref<engine::Node> player;
    // Looked up in the registry before the first frame.
    engine::Ref<AudioManager> audioManager;
    // Seconds until the next pulse may be asked for.
    float time = 0.0f;

protected:
    void Start() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
};
