#pragma once
// A scene spawner like CreateCar that drops every car at one spawn point (targetParent) with a
// rigid body of its own, so the cars fall and tumble into place.
#include "foundation/LevelInit.h"

class CreateCarRandom : public CarSpawner {
    ENGINE_COMPONENT(CreateCarRandom)
public:
    // The direct children of targetParent, active or not, become the targets; spawning starts.
    void CreateCars() { TargetChildren(); }

    void Start() override;
    void Update() override;

protected:
    void Placement(const engine::Node& target, engine::Vector3& position,
                   engine::Quaternion& rotation) const override;
    void Equip(engine::Node& car) const override;
};
