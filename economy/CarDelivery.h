#pragma once
// On a level: cars do not come back, so a player who spent the money on upgrades and crushed every
// car this side of a closed bridge could never pay for it, and the yard could never be won. When
// that happens, and what the player still holds would not pay the rest of the price either, a
// fresh delivery of the level's own cars is set down at the level's car spots on this side, through
// the level's spawner (so they are worth what the level's cars are worth). They are cars of the
// level like any other: the finish waits for them too, which keeps "every car crushed" true to what
// the player sees standing in the yard.
#include "foundation/LevelInit.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "vehicle/CreateBridge.h"

#include <cstdint>
#include <vector>

class CarDelivery : public engine::Component {
    ENGINE_COMPONENT(CarDelivery)
public:
    engine::Ref<LevelInit> spawner;
    engine::Ref<engine::Node> player;
    // Bridge k's purchase zone; its spots carry bit k in CarWorth::nearOf.
    std::vector<engine::Ref<CreateBridge>> bridges;
    // Cars set down per delivery.
    static constexpr int kDelivery = 6;
    // How long the yard must have stood stuck before cars are delivered: coins, iron and parts in
    // flight reach the record within that time.
    static constexpr float kSettleSeconds = 3.0f;
    // No car is set down this close to the loader.
    static constexpr float kClearOfLoader = 4.0f;

    // Money and what the player's stock would still turn into: every unit of the recycler's or the
    // part factory's stock, every iron and part held or waiting at the factories ends as a coin at
    // the sell point, as far as the yard has the machines to take it there. The loader's cargo is
    // not counted: while it carries any, nothing is delivered.
    std::int64_t Means() const;

protected:
    void Start() override;
    void Update() override;

private:
    static constexpr float kCheckSeconds = 0.5f;

    // The iron or parts waiting on a factory's conveyor and stack.
    static int Waiting(const engine::Node* factory);
    // A closed bridge the player can neither pay for nor earn the rest of, with no car left to
    // crush on this side of it; -1 when there is none.
    int StuckBridge() const;
    // Whether an uncrushed car stands on `side`. A car is placed by the level's spot nearest to it:
    // it cannot cross a closed bridge, and pushed about it stays nearest a spot of its own bank.
    bool CarsStanding(std::uint32_t side) const;
    // Hands the spawner up to kDelivery spots on `side`, taking the spots in turn from one
    // delivery to the next and none under the loader.
    void Deliver(std::uint32_t side);

    static engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0, v.z}; }

    engine::Ref<engine::Node> factories_[2];
    bool sells_ = false;
    float check_ = 0;
    float stuckFor_ = 0;
    int cursor_ = -1;
};
