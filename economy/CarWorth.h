#pragma once
// On a spawn target: what a car of this spot is worth in this level, and which side of the
// level's bridges the spot lies on. The level sets the worth on each car it spawns, since the pools
// hand out cars of one kind to every level.
#include "platform/core/Component.h"
#include "platform/core/Node.h"

#include <cstdint>

class CarWorth : public engine::Component {
    ENGINE_COMPONENT(CarWorth)
public:
    std::int32_t coinCount = 0;
    std::int32_t partCount = 0;
    std::int32_t maxAmount = 100;
    // Bit k: the spot lies on the loader's side of bridge k, reached without crossing it.
    std::uint32_t nearOf = 0;

    // Gives `car`'s crushing the worth of the spot `target` it was spawned at; a spot without a
    // worth or a car that cannot be crushed is left as it is. Fits LevelInit::onSpawned.
    static void Apply(engine::Node& car, const engine::Node& target);
};
