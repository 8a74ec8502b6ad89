#pragma once
// A fragment of a crushed car: it falls, settles into a still trigger, and when the loader drives
// into it while the cargo stack has room it becomes the loader's child and flies along an arc into
// the slot the stack hands it, then turns square. Fragments too small to read are dropped at once.
#include "foundation/BezierPath.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Attractable : public engine::Component {
    ENGINE_COMPONENT(Attractable)

public:
    // Paid out by the recycler for this piece; set from the crushed car.
    std::int32_t partCount = 0;
    std::int32_t coinCount = 0;
    // Tag of the car the piece came from.
    std::string originTag;
    // The loader, found by name when the piece is created.
    engine::Ref<engine::Node> player;
    // Extents of the piece's mesh bounds, in the mesh's own coordinates.
    engine::Vector3 size;
    // Seconds before the piece may settle; keeps running for the piece's life.
    float time = 1.0f;
    // True until the piece has settled.
    bool isCollect = true;
    // Set at the first solid contact with the ground.
    bool touchGround = false;
    // True from the pickup until the piece has landed in its slot. Until then it is on its way,
    // not cargo: its place on the loader is mid-air and is no slot the stack may take back.
    bool flying = false;

    // Points of the flight path.
    static constexpr float pointCount = 15.0f;
    // Pieces no larger than this in every extent are not worth carrying.
    static constexpr double kSmallestExtent = 0.6;
    // Height of the flight arc's control point above the midpoint, in the loader's units.
    static constexpr float kArcHeight = 8.0f;
    static constexpr float kFlightSeconds = 1.0f;
    static constexpr float kSquareUpSeconds = 0.3f;
    // A piece aboard fills this much of its slot's room each way, so the cargo reads as a neat
    // stack of blocks with thin gaps between them.
    static constexpr float kSlotFill = 0.92f;

    // The local scale at which the piece's mesh fills its slot (see kSlotFill); none when the
    // stack gives no slot room or the mesh is flat in some axis.
    std::optional<engine::Vector3> SlotScale() const;

    // True when at least one extent is larger than the smallest worth carrying.
    bool CheckSize() const;
    // The flight from `start` to `slot`, both in the loader's space: the start itself left out.
    std::vector<engine::Vector3> FlightPath(engine::Vector3 start, engine::Vector3 slot) const;
    void FlightPath(engine::Vector3 start, engine::Vector3 slot, std::vector<engine::Vector3>& out) const;

protected:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Settle();
    void PickUp();
    void LeaveBrokenCar();

    // The broken car this piece lies in until it is picked up.
    engine::Ref<engine::Node> brokenCar_;
    BezierPath bezier_{pointCount};
};
