#pragma once
// On a machine's zone: lights its pad while the loader stands in the zone. The pad pulses toward
// `color` and its white icon stands out on it, so the player sees which machine is at work.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

class PadGlow : public engine::Component {
    ENGINE_COMPONENT(PadGlow)
public:
    // The pad's mesh node, whose material flashes.
    engine::Ref<engine::Node> pad;
    engine::Ref<engine::Node> icon;
    // The colour the pad pulses toward.
    engine::Color color;

    bool lit() const { return lit_; }

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override;

private:
    void Light(bool on);
    bool lit_ = false;
};
