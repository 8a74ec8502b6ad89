/*
 * Copies a spawn spot's coin, part and crush-limit numbers onto the car's MeshChange; the spot's
 * nearOf is not passed on.
 */
#include "economy/CarWorth.h"

#include "economy/MeshChange.h"

void CarWorth::Apply(engine::Node& car, const engine::Node& target) {
    const CarWorth* worth = target.GetComponent<CarWorth>();
    auto* crush = car.GetComponent<MeshChange>();
    if (!worth || !crush) return;
    crush->coinCount = worth->coinCount;
    crush->partCount = worth->partCount;
    crush->maxAmount = worth->maxAmount;
}
