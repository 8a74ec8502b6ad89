#pragma once
// A scene spawner that fills its area by itself and brings crushed cars back once their respawn
// time has run down. Each car keeps its kind as its tag.
#include "foundation/LevelInit.h"

class CreateCar : public CarSpawner {
    ENGINE_COMPONENT(CreateCar)
public:
    // The direct children of targetParent, active or not, become the targets; spawning starts.
    void CreateCars() { TargetChildren(); }

    void Start() override;
    void Update() override;

    // Counts the crushed (inactive) cars under a container down and wakes those whose time is up.
    static void BringBack(engine::Node& container);
};
