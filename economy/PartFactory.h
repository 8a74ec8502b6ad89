#pragma once
// The part factory: turns its stock of delivered iron into parts, one every 3 s, on the same plan
// as the iron factory: conveyor, output stack, and a flight of every waiting part to the HUD's
// part icon while the loader stands in its zone. Its node carries the zone's trigger; its child 0
// holds the parts it has made.
#include "economy/FactoryStack.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <array>
#include <vector>

class PartFactory : public engine::Component {
    ENGINE_COMPONENT(PartFactory)
private:
    // Starts full, so the first part comes in the first frame that finds stock.
    float createTime = 3.0f;
    float height = 0.5f;

public:
    // The HUD part icon.
    engine::Ref<engine::Node> UIPos;
    // Where a new part appears.
    engine::Ref<engine::Node> start;
    // The output stack's base; each child is one column.
    engine::Ref<engine::Node> target;
    // The conveyor's two waypoints, in order.
    engine::Ref<engine::Node> onePos, twoPos;
    // Not used by this factory.
    engine::Ref<engine::Node> threePos, fourPos;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::Image> fillImage;
    // Free places of the output stack; shared by every part factory, apart from the iron factory's.
    static inline factory::PlaceQueue queue;

    static constexpr float kMakeSeconds = 3.0f;
    static constexpr float kConveyorSeconds = 2.0f;
    static constexpr engine::Vector3 kHudScale{35, 35, 35};
    static constexpr engine::Vector3 kHudRotation{95.37399f, -14.06598f, 0};

    void LoadPos();
    // onePos, twoPos, then the next free place (taken).
    std::array<engine::Vector3, 3> GetPath();
    void SetCountText();
    // A part at `trans`, under child 0, sent along the conveyor; its flight is attached on arrival.
    void CreatePart(engine::Node& trans);

    float createTimeNow() const { return createTime; }

    // Counts what waits at the factory into the record and saves once (a level sent away, the game
    // stopping).
    void BankWaiting();

protected:
    void Start() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    // A level sent away (or the game stopping) takes the factory with it: what waits on its
    // stack is banked into the record, not lost.
    void OnDisable() override;

private:
    std::vector<engine::Node*> launching_;
};
