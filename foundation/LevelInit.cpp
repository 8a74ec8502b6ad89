/*
 * Turns spawn targets into pooled cars, batch by batch. TargetChildren or CreateCars fills
 * `targets` and raises isCreate; LevelInit's Update then calls SpawnBatch, which serves the front
 * of the list until a call finds it empty and lowers the flag. Spawn fixes the order of the
 * overridable steps: Placement, Equip, joining the container, Finish, and last the scene's
 * onSpawned.
 */
#include "foundation/LevelInit.h"

#include "foundation/DataManager.h"
#include "foundation/LPoolManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Time.h"
#include "platform/graphics/MeltDeformer.h"

#include <algorithm>

void CarSpawner::FixedUpdate() {
    if (const engine::Node* container = carCollect.get()) DataManager::CarCount = container->childCount();
}

void CarSpawner::SpawnBatch() {
    if (targets.empty()) {
        isCreate = false;
        return;
    }
    // With 7 targets and a count of 3, successive calls serve 3, 3 and 1; the fourth finds none
    // and ends spawning.
    const auto served = static_cast<std::ptrdiff_t>(
        std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), targets.size()));
    // A target whose node is gone spawns nothing but is still removed with its batch.
    for (std::ptrdiff_t i = 0; i < served; ++i)
        if (const engine::Node* target = targets[static_cast<std::size_t>(i)].get()) Spawn(*target);
    targets.erase(targets.begin(), targets.begin() + served);
}

void CarSpawner::Spawn(const engine::Node& target) {
    // The target's tag plus the suffix must name an existing pool, or Release throws MissingKey.
    poolName_.assign(target.tag()).append(NameManager::SMelt);
    engine::Vector3 position;
    engine::Quaternion rotation;
    Placement(target, position, rotation);
    engine::Node* car = LPoolManager::Release(poolName_, position, rotation);
    if (!car) return;
    car->setName(target.tag());
    Equip(*car);
    car->SetParent(carCollect.get(), true);
    // A pooled car may carry another car's mesh; the deformer takes the one it has now.
    if (auto* melt = car->GetComponent<engine::MeltDeformer>()) melt->TakeUpMesh(true);
    Finish(*car, target);
    if (onSpawned) onSpawned(*car, target);
}

void CarSpawner::TargetChildren() {
    targets.clear();
    if (const engine::Node* root = targetParent.get())
        for (engine::Node* child : root->children()) targets.emplace_back(child);
    isCreate = true;
}

void CarSpawner::Placement(const engine::Node& target, engine::Vector3& position,
                           engine::Quaternion& rotation) const {
    position = target.position();
    rotation = target.rotation();
}

void CarSpawner::Finish(engine::Node& car, const engine::Node& target) const {
    car.setTag(target.tag());
}

namespace {
// Hierarchy order, parent before children; an inactive node hides its whole subtree.
void CollectActive(const engine::Node& parent, std::vector<engine::Ref<engine::Node>>& out) {
    for (engine::Node* child : parent.children()) {
        if (!child->activeInHierarchy()) continue;
        out.emplace_back(child);
        CollectActive(*child, out);
    }
}
} // namespace

void LevelInit::CreateCars() {
    targets.clear();
    // An inactive root gives no targets, so the first SpawnBatch merely ends spawning.
    if (const engine::Node* root = targetParent.get(); root && root->activeInHierarchy())
        CollectActive(*root, targets);
    isCreate = true;
}

void LevelInit::Update() {
    if (isCreate && engine::Time::frameCount() % 2 == 0) SpawnBatch();
}

void LevelInit::Finish(engine::Node& car, const engine::Node& /*target*/) const {
    // Replaces only the tag; the kind stays readable in the node's name, which Spawn took from the
    // target.
    car.setTag(NameManager::Car);
}
