/*
 * Spawns cars in batches and brings crushed ones back as CreateCar does, but puts each at the pose
 * of targetParent whatever its target, and adds a Rigidbody and a RemoveRG to it.
 */
#include "economy/CreateCarRandom.h"

#include "economy/CreateCar.h"

#include "platform/physics/Rigidbody.h"
#include "vehicle/RemoveRG.h"

void CreateCarRandom::Start() {
    CreateCars();
}

void CreateCarRandom::Update() {
    if (isCreate) SpawnBatch();
    if (engine::Node* container = carCollect.get()) CreateCar::BringBack(*container);
}

void CreateCarRandom::Placement(const engine::Node& /*target*/, engine::Vector3& position,
                                engine::Quaternion& rotation) const {
    position = targetParent->position();
    rotation = targetParent->rotation();
}

void CreateCarRandom::Equip(engine::Node& car) const {
    car.AddComponent<engine::Rigidbody>();
    car.AddComponent<RemoveRG>();
}
