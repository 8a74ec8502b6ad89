#pragma once
// A closed bridge's purchase zone, on the node whose trigger box is the zone. While the loader
// stands in it the price is paid off one unit of money per physics step; at zero the bridge shows,
// the price label and the zone switch off, and the bridge stays open in every later run.
// The bridge's key is the zone node's name.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

#include <cstdint>

class CreateBridge : public engine::Component {
    ENGINE_COMPONENT(CreateBridge)

public:
    // The price label, taken from its pool before the first frame.
    engine::Ref<engine::Node> cost;
    // The bridge itself; active means open.
    engine::Ref<engine::Node> bridge;
    // Its local position, carried through the zone node's transform, is where the label stands.
    engine::Ref<engine::Node> UIPos;
    // The full price, used the first time this bridge is met.
    std::int32_t count = 100;
    // The text on the label's first child: the remaining price.
    engine::Ref<engine::Text> costMoney;

    // Bridges opened since the scene was made, for the run's report.
    static inline int openedThisRun = 0;

    // Shows the site open (bridge on, label and zone off) or closed.
    void SetState(bool isActive);

protected:
    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    bool Closed(const engine::Collider& other) const;
    // The number on the label.
    std::int32_t Shown() const;
    void Show(std::int32_t price);
    void Open();
};
