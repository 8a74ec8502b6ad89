#pragma once
// A crushable car. While the vehicle drives on it, every physics step flattens its mesh a little
// more, faster the heavier the vehicle; once flat, the car is swapped for its broken version from
// the pool named after it, whose pieces become cargo the vehicle can pick up.
#include "foundation/BezierPath.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/graphics/MeltDeformer.h"

#include <cstdint>
#include <string>

class MeshChange : public engine::Component {
    ENGINE_COMPONENT(MeshChange)
public:
    // Melt amount at which the car counts as crushed.
    std::int32_t maxAmount = 100;
    // Parts and coins the recycler pays out for each of the car's pieces.
    std::int32_t partCount = 0;
    std::int32_t coinCount = 0;
    // Seconds left before a crushed car comes back; its spawner counts it down.
    float reCreateTime = 0.0f;
    // Respawn delay in seconds.
    float standardTime = 120.0f;
    // Crushed, waiting for the swap.
    bool isPressed = false;

    engine::MeltDeformer* deformer() const { return melt.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnTriggerStay(engine::Collider& other) override;
    void Update() override;

private:
    void CrushStep();
    // The vehicle's weight rating, as the melt amount counts it.
    static float Weight();
    void Swap();
    void TurnIntoCargo(engine::Node& piece) const;

    engine::Ref<engine::MeltDeformer> melt;
    // Flight sampling this holder carries for its kind; crushing itself flies nothing.
    BezierPath bezier_{15};
    // The broken version's pool name, reused so a swap allocates no text of its own.
    std::string shatterName_;
};
