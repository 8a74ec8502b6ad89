#pragma once
// The iron factory: turns the recycler's stock into iron pieces, one every 1.8 s. Each piece rides
// the conveyor to the next free place of the output stack and waits there until the loader comes
// by, when every waiting piece flies to the HUD's iron icon. Its node carries the zone's trigger;
// its child 0 holds the pieces it has made.
#include "economy/FactoryStack.h"
#include "foundation/BezierPath.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <array>
#include <vector>

class RecycleFactory : public engine::Component {
    ENGINE_COMPONENT(RecycleFactory)
private:
    // Seconds spent on the piece being made.
    float createTime = 0.0f;
    // Height of one layer of the output stack.
    float height = 0.6f;

public:
    // The HUD iron icon.
    engine::Ref<engine::Node> UIPos;
    // The output stack's base; each child is one column.
    engine::Ref<engine::Node> target;
    // The conveyor's waypoints, in order; a new piece appears at onePos.
    engine::Ref<engine::Node> onePos, twoPos, threePos, fourPos;
    engine::Ref<engine::Text> countText;
    // Shows the progress of the piece being made.
    engine::Ref<engine::Image> fillImage;
    // Free places of the output stack, in the order they are filled; shared by every iron factory.
    static inline factory::PlaceQueue queue;

    static constexpr float kMakeSeconds = 1.8f;
    static constexpr float kConveyorSeconds = 2.0f;
    static constexpr engine::Vector3 kHudScale{70, 70, 70};
    static constexpr engine::Vector3 kHudRotation{135.527f, -30.27698f, -24.73801f};

    // Refills the queue with every place of the stack.
    void LoadPos();
    // The waypoints of the next piece: onePos..fourPos, then the next free place (taken).
    std::array<engine::Vector3, 5> GetPath();
    void SetCountText();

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
    void MakePiece();

    // Carried like every flying thing's curve sampler; the conveyor has fixed waypoints.
    BezierPath bezier_{15.0f};
    // The loader, found at set-up; kept for the scene's sake.
    engine::Ref<engine::Node> player_;
    std::vector<engine::Node*> launching_;
};
