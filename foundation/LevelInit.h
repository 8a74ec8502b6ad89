#pragma once
// Spawners turn a level's empty marker nodes (spawn targets, each tagged with the kind of car it
// stands for) into real cars from the pools, a few per spawning frame, and publish every physics
// step how many cars are left under their car container.
//
// CarSpawner holds what the three spawners share; LevelInit is the one on every level template,
// started by the level flow once the level exists.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CarSpawner : public engine::Component {
public:
    // Root of the spawn targets.
    engine::Ref<engine::Node> targetParent;
    // Container that receives the spawned cars; its direct children are the level's cars.
    engine::Ref<engine::Node> carCollect;
    // Spawn targets still to be served, in order.
    std::vector<engine::Ref<engine::Node>> targets;
    // Spawning is under way.
    bool isCreate = false;
    // Cars spawned per spawning frame.
    std::int32_t count = 3;
    // The scene's own last touch on each car it spawns, given the target it stood for (a level
    // sets what the car is worth there).
    std::function<void(engine::Node& car, const engine::Node& target)> onSpawned;

    // Cars under the container, active or not; crushed cars waiting to come back still count.
    void FixedUpdate() override;

protected:
    // Serves the next `count` targets, or ends spawning when none are left.
    void SpawnBatch();
    // Where a target's car appears.
    virtual void Placement(const engine::Node& target, engine::Vector3& position,
                           engine::Quaternion& rotation) const;
    // Last touches on a spawned car, after it is under the container: by default its target's tag.
    virtual void Finish(engine::Node& car, const engine::Node& target) const;
    // What a car needs before it joins the container.
    virtual void Equip(engine::Node& /*car*/) const {}
    // The direct children of targetParent, active or not, become the targets; spawning starts.
    void TargetChildren();

private:
    void Spawn(const engine::Node& target);

    // The pool name, reused so spawning allocates no text of its own.
    std::string poolName_;
};

class LevelInit : public CarSpawner {
    ENGINE_COMPONENT(LevelInit)
public:
    // Every active node under targetParent, depth first, becomes a target; spawning starts.
    void CreateCars();

    // Spawns on even frames only, spreading a level's cars over twice as many frames.
    void Update() override;

protected:
    // Every car of a level is plain cargo, whatever kind its target names.
    void Finish(engine::Node& car, const engine::Node& target) const override;
};
