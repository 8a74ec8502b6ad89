#pragma once
// The sell point: while the loader stands in its zone, one part a physics step is sold and a coin
// flies from the counter to the HUD, worth coinsPerPart money when it lands.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

class SellShop : public engine::Component {
    ENGINE_COMPONENT(SellShop)
public:
    // The HUD coin icon.
    engine::Ref<engine::Node> UIPos;
    // What a sold part brings; the scene sets it.
    std::int32_t coinsPerPart = 1;

    // How a sold coin looks on the HUD.
    static constexpr engine::Vector3 kCoinScale{2500, 1000, 2500};
    static constexpr engine::Vector3 kCoinRotation{108.705f, -59.50201f, -81.70898f};

    // A plain flight of any node to UIPos, keeping its scale: one money on arrival, not saved.
    void MoveToUI(engine::Node& transform);
    static engine::Vector3 WorldToCanvas(engine::Vector3 position);

protected:
    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void SellOne();

    // Where sold coins appear: the sell point's child 0.
    engine::Ref<engine::Node> target;
};
